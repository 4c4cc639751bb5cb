#!/usr/bin/env python3
"""The HTTP peer of the network tests: Python's http.server on 127.0.0.1,
an ephemeral port printed on the first line of standard output.

Paths:
  /hello                 200 "hello world"
  /echo-headers          the request's headers, one "Name: value" a line
  /redirect/N            302 to /redirect/N-1 (relative), /redirect/1 to /hello:
                         N redirects in all
  /relative/a/b          302 with the relative Location "../../hello-there"
  /hello-there           200 "there"
  /to-host/PORT          302 to http://localhost:PORT/echo-headers (another host)
  /to-ftp                302 to ftp://127.0.0.1/x
  /loop                  302 to /loop
  /post-redirect         302 to /hello (for POST too)
  /big/N                 N bytes of a repeating pattern (see pattern())
  /nolength              HTTP/1.0-style body ended by closing
  /cut                   Content-Length 100, then 10 bytes and a close
  /slow                  the head, then the body in 5 pieces 50 ms apart
  /silent                reads the request and never answers
  /status/N              status N with an empty body
  POST /form             the fields as urllib.parse reads the body, with the
                         Content-Type
  POST /multipart        the parts as the email package reads them
  /save/<mode>           the server-save service (see SaveService)
"""
import email
import email.policy
import json
import os
import socketserver
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def pattern(n):
    unit = bytes(range(256))
    return (unit * (n // 256 + 1))[:n]


class SaveService:
    """Keeps one stored copy per (appname, id, filename) in memory; the
    stored time comes from the upload's filetime, or from the test through
    /save-admin/set?time=T&bytes=HEX. Modes (the path after /save/):
    normal, locked (every answer NG,locked), empty (empty info answer),
    bogus (info says newer, download is not a save file), silent."""

    def __init__(self):
        self.lock = threading.Lock()
        self.time = 0
        self.data = b''
        self.log = []


SERVICE = SaveService()


class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def send_body(self, status, body, headers=()):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, location, status=302):
        self.send_body(status, b'moved', [('Location', location)])

    def do_GET(self):
        self.route('GET', b'')

    def do_POST(self):
        length = int(self.headers.get('Content-Length', '0'))
        body = self.rfile.read(length)
        self.route('POST', body)

    def route(self, method, body):
        url = urllib.parse.urlsplit(self.path)
        path = url.path
        if path == '/hello':
            return self.send_body(200, b'hello world')
        if path == '/hello-there':
            return self.send_body(200, b'there')
        if path == '/echo-headers':
            text = ''.join('%s: %s\n' % (k, v) for k, v in self.headers.items())
            return self.send_body(200, text.encode('latin-1'))
        if path.startswith('/redirect/'):
            n = int(path.split('/')[2])
            return self.redirect('/hello' if n <= 1 else str(n - 1))
        if path.startswith('/relative/'):
            return self.redirect('../../hello-there')
        if path.startswith('/to-host/'):
            return self.redirect('http://localhost:%s/echo-headers' % path.split('/')[2])
        if path == '/to-ftp':
            return self.redirect('ftp://127.0.0.1/x')
        if path == '/loop':
            return self.redirect('/loop')
        if path == '/post-redirect':
            return self.redirect('/hello')
        if path.startswith('/big/'):
            return self.send_body(200, pattern(int(path.split('/')[2])))
        if path.startswith('/status/'):
            return self.send_body(int(path.split('/')[2]), b'')
        if path == '/nolength':
            self.wfile.write(b'HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end')
            self.close_connection = True
            return
        if path == '/cut':
            self.wfile.write(b'HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789')
            self.close_connection = True
            return
        if path == '/slow':
            self.wfile.write(b'HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n')
            for piece in (b'sl', b'ow', b'ly', b'..', b'ok'):
                self.wfile.flush()
                time.sleep(0.05)
                self.wfile.write(piece)
            return
        if path == '/silent':
            time.sleep(3600)
            return
        if path == '/form' and method == 'POST':
            # One line for the type, then "name=value" per field in order.
            fields = urllib.parse.parse_qsl(body.decode('latin-1'), keep_blank_values=True)
            text = 'type=%s\n' % self.headers.get('Content-Type')
            text += ''.join('%s=%s\n' % kv for kv in fields)
            return self.send_body(200, text.encode('latin-1'))
        if path == '/multipart' and method == 'POST':
            # One line for the type, then one per part as email reads it.
            parts = self.parts(body)
            text = 'type=%s multipart=%s\n' % (parts['type'].split(';')[0], parts['multipart'])
            for p in parts['parts']:
                text += 'name=%s filename=%s content_type=%s hex=%s\n' % (
                    p['name'], p['filename'], p['content_type'], p['hex'])
            return self.send_body(200, text.encode('latin-1'))
        if path.startswith('/save-admin/'):
            # Sets the stored copy (time=T, hex=BYTES) and answers with the
            # state as lines: time, hex, the last upload's part names and
            # text values and its file part's filename and type, the last GET's
            # query.
            query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
            with SERVICE.lock:
                if 'time' in query:
                    SERVICE.time = int(query['time'][0])
                if 'hex' in query:
                    SERVICE.data = bytes.fromhex(query['hex'][0])
                if 'reset' in query:
                    SERVICE.log = []
                text = 'time=%d\nhex=%s\n' % (SERVICE.time, SERVICE.data.hex())
                posts = [e for e in SERVICE.log if e['method'] == 'POST']
                gets = [e for e in SERVICE.log if e['method'] == 'GET']
                if posts:
                    parts = posts[-1]['multipart']['parts']
                    text += 'parts=%s\n' % ','.join(p['name'] for p in parts)
                    text += 'fields=%s\n' % ' '.join(
                        '%s:%s' % (p['name'], bytes.fromhex(p['hex']).decode('latin-1')) for p in parts
                        if p['name'] != 'file')
                    text += 'file=%s %s\n' % (parts[-1]['filename'], parts[-1]['content_type'])
                if gets:
                    text += 'query=%s\n' % '&'.join('%s=%s' % kv for kv in gets[-1]['query'].items())
                text += 'requests=%d\n' % len(SERVICE.log)
            return self.send_body(200, text.encode('latin-1'))
        if path.startswith('/save/'):
            return self.save(path.split('/')[2], method, url.query, body)
        return self.send_body(404, b'not found')

    def parts(self, body):
        message = email.message_from_bytes(
            b'Content-Type: ' + self.headers.get('Content-Type', '').encode('latin-1') + b'\r\n\r\n' + body,
            policy=email.policy.HTTP)
        out = {'type': self.headers.get('Content-Type'), 'multipart': message.is_multipart(), 'parts': []}
        for part in message.iter_parts():
            out['parts'].append({
                'name': part.get_param('name', header='content-disposition'),
                'filename': part.get_filename(),
                'content_type': part.get_content_type() if 'Content-Type' in part else None,
                'hex': part.get_payload(decode=True).hex(),
            })
        return out

    def save(self, mode, method, query, body):
        if mode == 'silent':
            time.sleep(3600)
            return
        if method == 'GET':
            q = urllib.parse.parse_qs(query, keep_blank_values=True)
            with SERVICE.lock:
                SERVICE.log.append({'method': 'GET', 'query': {k: v[0] for k, v in q.items()}})
            if mode == 'locked':
                return self.send_body(200, b'NG,locked')
            if mode == 'empty':
                return self.send_body(200, b'')
            if q.get('mode') == ['info']:
                return self.send_body(200, b'OK,%d' % SERVICE.time)
            if q.get('mode') == ['down']:
                if mode == 'bogus':
                    return self.send_body(200, b'<html>not a save</html>')
                return self.send_body(200, SERVICE.data)
            return self.send_body(200, b'NG,bad mode')
        parts = self.parts(body)
        fields = {p['name']: bytes.fromhex(p['hex']) for p in parts['parts']}
        with SERVICE.lock:
            SERVICE.log.append({'method': 'POST', 'multipart': parts})
            if fields.get('mode') != b'up':
                return self.send_body(200, b'NG,bad mode')
            SERVICE.time = int(fields['filetime'])
            SERVICE.data = fields['file']
        return self.send_body(200, b'OK')


class Server(ThreadingHTTPServer):
    def server_bind(self):
        # HTTPServer would look up the host's full name: no name lookups here.
        socketserver.TCPServer.server_bind(self)
        self.server_name = '127.0.0.1'
        self.server_port = self.server_address[1]


def main():
    server = Server(('127.0.0.1', 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == '__main__':
    main()
