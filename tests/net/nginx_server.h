#pragma once
// nginx from the system, started by the test as a normal process on a free
// port of 127.0.0.1 with a configuration of its own in a temporary folder
// (no system files touched). Serves:
//   /files/NAME      files the test put in www/files (Content-Length)
//   /ssi/NAME        the same through server-side includes: chunked
//   /rated/NAME      the same at 200 KB/s (limit_rate)
//   /empty           204
//   /moved           302 to /files/hello.txt
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// Included by the download benchmark too, hence the relative paths.
#include "peer_process.h"
#include "../support/temp_folder.h"

namespace corvane::testing {

class CNginxServer {
 public:
  // Starts nginx; the port, or 0 when nginx is missing or does not start.
  int Start() {
    namespace fs = std::filesystem;
    const std::string prefix = folder.Path();
    for (const char* sub : {"www/files", "tmp", "logs"}) fs::create_directories(fs::path(prefix) / sub);
    // Workers of an nginx started as root run as nobody: they must reach
    // the files.
    for (const std::string& p : {prefix, prefix + "/www", prefix + "/www/files", prefix + "/tmp"})
      chmod(p.c_str(), 0777);
    port = UnusedLoopbackPort();
    std::ofstream(prefix + "/nginx.conf")
        << "worker_processes 1;\n"
        << "pid " << prefix << "/nginx.pid;\n"
        << "error_log " << prefix << "/logs/error.log;\n"
        << "events { worker_connections 64; }\n"
        << "http {\n"
        << "  access_log off;\n"
        << "  default_type application/octet-stream;\n"
        << "  client_body_temp_path " << prefix << "/tmp/body;\n"
        << "  proxy_temp_path " << prefix << "/tmp/proxy;\n"
        << "  fastcgi_temp_path " << prefix << "/tmp/fastcgi;\n"
        << "  uwsgi_temp_path " << prefix << "/tmp/uwsgi;\n"
        << "  scgi_temp_path " << prefix << "/tmp/scgi;\n"
        << "  server {\n"
        << "    listen 127.0.0.1:" << port << ";\n"
        << "    root " << prefix << "/www;\n"
        << "    location /files/ { }\n"
        << "    location /ssi/ { alias " << prefix << "/www/files/; ssi on; ssi_types *; }\n"
        << "    location /rated/ { alias " << prefix << "/www/files/; limit_rate 200k; }\n"
        << "    location = /empty { return 204; }\n"
        << "    location = /moved { return 302 /files/hello.txt; }\n"
        << "  }\n"
        << "}\n";
    std::string ignored;
    // With daemon off nginx stays our child and says nothing when ready:
    // the port answering is the sign.
    if (process.StartAndReadLine({"nginx", "-p", prefix, "-c", prefix + "/nginx.conf", "-g", "daemon off;"},
                                 ignored, false))
      return 0;
    for (int i = 0; i < 6000; ++i) {
      if (Answers()) return port;
      usleep(10000);
    }
    return 0;
  }
  // Puts a file under www/files.
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(folder.Path() + "/www/files/" + name, std::ios::binary) << bytes;
    chmod((folder.Path() + "/www/files/" + name).c_str(), 0644);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

 private:
  bool Answers() const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
  }

  CTempFolder folder;
  CPeerProcess process;
  int port = 0;
};

}  // namespace corvane::testing
