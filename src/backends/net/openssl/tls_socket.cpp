/*
 * Drives a client TLS session over a non-blocking CPosixSocket. Open only starts the TCP connect.
 * Connect first finishes that connect, then makes the SSL object from the shared context and steps
 * SSL_connect until the handshake ends. Send and Receive pass through SSL_write and SSL_read after
 * that. Each SSL call follows a cleared error queue, and Outcome maps its result to pending,
 * closed or failed while filling the code and text. Close frees both layers, so a later Open
 * starts over.
 */
#include "backends/net/openssl/tls_socket.h"

#include <errno.h>

#include <algorithm>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace corvane {

CTlsContext::CTlsContext(const std::string& extraCaFile) {
  context = SSL_CTX_new(TLS_client_method());
  if (!context) return;
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  // With SSL_VERIFY_PEER and no callback, a chain that does not verify makes SSL_connect fail
  // rather than only being recorded.
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_default_verify_paths(context);
  if (!extraCaFile.empty()) SSL_CTX_load_verify_locations(context, extraCaFile.c_str(), nullptr);
  SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
#ifdef SSL_OP_IGNORE_UNEXPECTED_EOF
  // A server that closes without close_notify ends a body read until the
  // close; bodies with a length still fail when cut.
  SSL_CTX_set_options(context, SSL_OP_IGNORE_UNEXPECTED_EOF);
#endif
}

CTlsContext::~CTlsContext() {
  if (context) SSL_CTX_free(context);
}

CTlsSocket::CTlsSocket(std::shared_ptr<CTlsContext> context, std::string host)
    : context(std::move(context)), host(std::move(host)) {}

CTlsSocket::~CTlsSocket() { Close(); }

// Clears the previous connection's error state. Like the TCP socket, it returns true on failure
// and copies that socket's errno. A connect still in progress returns false.
bool CTlsSocket::Open(const CSocketAddress& address) {
  Close();
  error = 0;
  failure.clear();
  failedInTls = false;
  if (tcp.Open(address)) {
    error = tcp.SystemError();
    return true;
  }
  return false;
}

ESocketResult CTlsSocket::Outcome(int result, const char* step) {
  const int reason = SSL_get_error(ssl, result);
  if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) return ESocketResult::kPending;
  if (reason == SSL_ERROR_ZERO_RETURN) return ESocketResult::kClosed;
  // A syscall failure with a zero result and nothing queued is the peer ending the stream without
  // close_notify, so it is taken as a plain close.
  if (reason == SSL_ERROR_SYSCALL && result == 0 && ERR_peek_error() == 0) return ESocketResult::kClosed;
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (reason == SSL_ERROR_SYSCALL && code == 0) {
    error = errno;
    failure = std::string(step) + ": connection error";
    return ESocketResult::kFailed;
  }
  char text[256] = {};
  ERR_error_string_n(code, text, sizeof text);
  error = static_cast<int>(ERR_GET_REASON(code));
  failure = std::string(step) + ": " + text;
  return ESocketResult::kFailed;
}

ESocketResult CTlsSocket::Connect() {
  if (handshaken) return ESocketResult::kDone;
  if (!tcpConnected) {
    const ESocketResult result = tcp.Connect();
    if (result != ESocketResult::kDone) {
      if (result == ESocketResult::kFailed) error = tcp.SystemError();
      return result;
    }
    tcpConnected = true;
    if (!context->Get() || !(ssl = SSL_new(context->Get()))) {
      failedInTls = true;
      failure = "TLS is not available";
      return ESocketResult::kFailed;
    }
    SSL_set_fd(ssl, tcp.Descriptor());
    // a2i_IPADDRESS succeeds only for a literal IPv4 or IPv6 address; its parsed value serves only
    // as that test.
    ASN1_OCTET_STRING* ip = a2i_IPADDRESS(host.c_str());
    if (ip) {
      // An address is checked against the certificate's IP entries; SNI
      // carries names only.
      ASN1_OCTET_STRING_free(ip);
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
    } else {
      SSL_set_tlsext_host_name(ssl, host.c_str());
      SSL_set1_host(ssl, host.c_str());
    }
  }
  ERR_clear_error();
  const int result = SSL_connect(ssl);
  if (result == 1) {
    handshaken = true;
    return ESocketResult::kDone;
  }
  ESocketResult outcome = Outcome(result, "TLS handshake");
  if (outcome == ESocketResult::kPending) return outcome;
  failedInTls = true;
  // A rejected certificate replaces the OpenSSL error with the X509 verification code and its
  // text, so the failure says why the chain or host did not check out.
  const long verify = SSL_get_verify_result(ssl);
  if (verify != X509_V_OK) {
    error = static_cast<int>(verify);
    failure = std::string("certificate rejected: ") + X509_verify_cert_error_string(verify);
  }
  return ESocketResult::kFailed;
}

ESocketResult CTlsSocket::Send(const char* data, size_t size, size_t& sent) {
  sent = 0;
  if (!ssl || !handshaken) return ESocketResult::kFailed;
  if (size == 0) return ESocketResult::kDone;
  ERR_clear_error();
  // The length is capped at 1 GiB to fit SSL_write's int. With partial writes on, sent can be less
  // than size and the caller sends the rest.
  const int n = SSL_write(ssl, data, static_cast<int>(std::min<size_t>(size, 1 << 30)));
  if (n > 0) {
    sent = static_cast<size_t>(n);
    return ESocketResult::kDone;
  }
  ESocketResult outcome = Outcome(n, "TLS write");
  // A close while writing counts as a failure, since the bytes were not delivered.
  return outcome == ESocketResult::kClosed ? ESocketResult::kFailed : outcome;
}

ESocketResult CTlsSocket::Receive(char* buffer, size_t size, size_t& received) {
  received = 0;
  if (!ssl || !handshaken) return ESocketResult::kFailed;
  ERR_clear_error();
  const int n = SSL_read(ssl, buffer, static_cast<int>(std::min<size_t>(size, 1 << 30)));
  if (n > 0) {
    received = static_cast<size_t>(n);
    return ESocketResult::kDone;
  }
  return Outcome(n, "TLS read");
}

void CTlsSocket::Close() {
  if (ssl) {
    SSL_free(ssl);
    ssl = nullptr;
  }
  tcp.Close();
  tcpConnected = false;
  handshaken = false;
}

}  // namespace corvane
