"""Opens the debugger page of a running game in headless Chromium and checks
it through the DevTools protocol (a small WebSocket client, standard library
only).

Usage: debugger_page_check.py CHROMIUM PORT SCREENSHOT

The game (see debugger_page_test.cpp) has set the variable "shown" to
"visible", shows the layer "box" at (10, 6), 40 x 30 pixels, inside the
group "group" at (5, 4), and runs with its debug server on PORT. Prints what
failed and exits with 1, or exits with 0.
"""
import base64
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

chromium, port, screenshot = sys.argv[1], int(sys.argv[2]), sys.argv[3]
page_url = "http://127.0.0.1:%d/debugger" % port
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, flush=True)


class WebSocket:
    """A WebSocket client for one DevTools target (RFC 6455, text frames)."""

    def __init__(self, url):
        rest = url[len("ws://"):]
        hostport, path = rest.split("/", 1)
        host, p = hostport.split(":")
        self.sock = socket.create_connection((host, int(p)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (path, hostport, key))
                          .encode())
        head = b""
        while b"\r\n\r\n" not in head:
            head += self.sock.recv(1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError("no websocket: %r" % head)
        self.next_id = 0
        self.events = []

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise RuntimeError("websocket closed")
            data += chunk
        return data

    def send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        n = len(payload)
        if n < 126:
            header = struct.pack("!BB", 0x81, 0x80 | n)
        elif n < 65536:
            header = struct.pack("!BBH", 0x81, 0x80 | 126, n)
        else:
            header = struct.pack("!BBQ", 0x81, 0x80 | 127, n)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            n = second & 0x7F
            if n == 126:
                n = struct.unpack("!H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack("!Q", self._read(8))[0]
            payload = self._read(n)
            opcode = first & 0x0F
            if opcode == 9:  # ping
                continue
            message += payload
            if first & 0x80:
                return message.decode()

    def call(self, method, **params):
        self.next_id += 1
        self.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self.receive())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, seconds=30):
        until = time.time() + seconds
        while time.time() < until:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.1)
        return None


def game_variable(name):
    request = urllib.request.Request("http://127.0.0.1:%d/var/%s" % (port, name))
    with urllib.request.urlopen(request, timeout=30) as response:
        return response.read().decode()


profile = tempfile.mkdtemp(prefix="corvane-chromium-")
browser = subprocess.Popen(
    [chromium, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
     "--remote-debugging-port=0", "--user-data-dir=" + profile, "--window-size=1200,900", "about:blank"],
    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

# A page of another origin (another port) that tries to post Lua to the game.
foreign_page = b"""<!DOCTYPE html><title>foreign</title><script>
fetch("http://127.0.0.1:%d/lua/evil", {method: "POST", mode: "no-cors",
      body: 'function evil(e) e:tag({"var", name="g.evil", data="1"}) end'})
  .then(() => { document.title = "sent"; }, (error) => { document.title = "failed " + error; });
</script>""" % port


class ForeignPage(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(foreign_page)))
        self.end_headers()
        self.wfile.write(foreign_page)

    def log_message(self, *args):
        pass


foreign = http.server.HTTPServer(("127.0.0.1", 0), ForeignPage)
threading.Thread(target=foreign.serve_forever, daemon=True).start()

try:
    active = os.path.join(profile, "DevToolsActivePort")
    for _ in range(300):
        if os.path.exists(active) and open(active).read().count("\n") >= 1:
            break
        time.sleep(0.1)
    devtools_port = int(open(active).read().split("\n")[0])
    request = urllib.request.Request("http://127.0.0.1:%d/json/new?about:blank" % devtools_port, method="PUT")
    target = json.loads(urllib.request.urlopen(request, timeout=30).read())
    page = WebSocket(target["webSocketDebuggerUrl"])
    page.call("Page.enable")
    page.call("Runtime.enable")
    page.call("Emulation.setDeviceMetricsOverride", width=1200, height=900, deviceScaleFactor=1, mobile=False)
    page.call("Page.navigate", url=page_url)

    # The variable the game set is listed.
    row = 'document.querySelector("#vars tr[data-name=\\"shown\\"]")'
    check(page.wait_for(row + " && " + row + ".cells[1].textContent === 'visible'"), "the variable shown is listed")
    # The filter keeps only matching rows.
    page.evaluate('(() => { const f = document.getElementById("filter"); f.value = "show";'
                  ' f.dispatchEvent(new Event("input")); })()')
    names = page.evaluate('[...document.querySelectorAll("#vars tr")].map(r => r.dataset.name)')
    check(names == ["shown"], "the filter keeps only shown: %r" % names)

    # A Lua line changes a variable; the page shows the new value.
    page.evaluate('(() => { document.getElementById("lua").value ='
                  ' \'e:tag({"var", name="shown", data="changed"})\';'
                  ' document.getElementById("run").click(); })()')
    check(page.wait_for('document.getElementById("answer").textContent === "ok"'), "the Lua line answered ok")
    check(page.wait_for(row + " && " + row + ".cells[1].textContent === 'changed'"), "the new value is shown")
    check(game_variable("shown") == "changed", "the game has the new value")
    # An error is shown as Lua words it.
    page.evaluate('(() => { document.getElementById("lua").value = "e:tag("; '
                  'document.getElementById("run").click(); })()')
    error = page.wait_for('(() => { const a = document.getElementById("answer");'
                          ' return a.className === "error" && a.textContent; })()')
    check(error and "unexpected symbol" in error, "a Lua error is shown: %r" % error)

    # The frame is shown at the game's size.
    size = page.wait_for('(() => { const i = document.getElementById("frame");'
                         ' return i.complete && i.naturalWidth ? [i.naturalWidth, i.naturalHeight] : null; })()')
    check(size == [160, 120], "the frame is shown: %r" % size)

    # Hovering the row of a layer outlines it where it is on the frame.
    box_row = 'document.querySelector("#layers tr[data-name=\\"group.box\\"]")'
    check(page.wait_for(box_row + " !== null"), "the layer group.box is listed")
    rect = page.evaluate('(() => { const r = %s.getBoundingClientRect();'
                         ' return [r.left + r.width / 2, r.top + r.height / 2]; })()' % box_row)
    page.call("Input.dispatchMouseEvent", type="mouseMoved", x=rect[0], y=rect[1])
    outline = page.wait_for('(() => { const o = document.getElementById("outline");'
                            ' const i = document.getElementById("frame").getBoundingClientRect();'
                            ' const r = o.getBoundingClientRect();'
                            ' return o.style.display === "block" &&'
                            ' [r.left - i.left, r.top - i.top, r.width, r.height]; })()')
    # group at (5, 4), box at (10, 6) inside it: (15, 10), 40 x 30.
    check(outline == [15, 10, 40, 30], "the outline lies on the layer: %r" % outline)
    shot = page.call("Page.captureScreenshot", format="png")
    os.makedirs(os.path.dirname(screenshot), exist_ok=True)
    with open(screenshot, "wb") as f:
        f.write(base64.b64decode(shot["data"]))

    # A page of another origin cannot run Lua in the game.
    page.call("Page.navigate", url="http://127.0.0.1:%d/" % foreign.server_address[1])
    title = page.wait_for('document.title.startsWith("sent") || document.title.startsWith("failed")'
                          ' ? document.title : null')
    check(title is not None, "the foreign page posted")
    check(game_variable("g.evil") == "undefined", "the foreign page's Lua did not run")
finally:
    browser.terminate()
    try:
        browser.wait(10)
    except subprocess.TimeoutExpired:
        browser.kill()
    foreign.shutdown()
    shutil.rmtree(profile, ignore_errors=True)

sys.exit(1 if failures else 0)
