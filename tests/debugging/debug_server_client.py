"""Asks the debug server of a running game with Python's http.client.

Usage: debug_server_client.py PORT NAME
Prints, for every request below, the status, the body's length and the
body, each on a line of its own (the body raw).
"""
import http.client
import sys

port = int(sys.argv[1])
name = sys.argv[2]
out = sys.stdout.buffer


def ask(method, path, body=None, headers=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    connection.request(method, path, body=body, headers=headers or {})
    response = connection.getresponse()
    data = response.read()
    connection.close()
    out.write(b"%d\n%d\n" % (response.status, len(data)) + data + b"\n")


ask("GET", "/var/g.score")
ask("GET", "/var/nothing")
ask("GET", "/")
ask("GET", "/trace")
ask("POST", "/lua/f", 'function f(e) e:tag({"var", name="g.posted_%s", data="%s"}) end' % (name, name))
ask("GET", "/var/g.posted_" + name)
ask("POST", "/lua/g", 'function g(e) e:tag({"var", name="g.syntax", data="1"}) e:tag( end')
ask("GET", "/var/g.syntax")
ask("POST", "/lua/h", 'function h(e) e:tag({"var", name="g.evil", data="1"}) end',
    {"Origin": "http://evil.example"})
ask("GET", "/var/g.evil")
# http.client sends the Host header it is given instead of its own.
ask("GET", "/var/g.score", None, {"Host": "evil.example:%d" % port})
