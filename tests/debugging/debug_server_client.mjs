// Asks the debug server of a running game with Node's fetch.
//   node debug_server_client.mjs PORT NAME
// Prints, for every request below, the status, the body's length and the
// body, each on a line of its own (the body raw). Node's fetch sets the
// Host header itself, so the foreign host is asked by the other clients.
const [port, name] = process.argv.slice(2);
const base = `http://127.0.0.1:${port}`;

async function ask(method, path, body, headers) {
  const response = await fetch(base + path, { method, body, headers });
  const data = Buffer.from(await response.arrayBuffer());
  process.stdout.write(Buffer.concat([Buffer.from(`${response.status}\n${data.length}\n`), data, Buffer.from("\n")]));
}

await ask("GET", "/var/g.score");
await ask("GET", "/var/nothing");
await ask("GET", "/");
await ask("GET", "/trace");
await ask("POST", "/lua/f", `function f(e) e:tag({"var", name="g.posted_${name}", data="${name}"}) end`);
await ask("GET", `/var/g.posted_${name}`);
await ask("POST", "/lua/g", 'function g(e) e:tag({"var", name="g.syntax", data="1"}) e:tag( end');
await ask("GET", "/var/g.syntax");
await ask("POST", "/lua/h", 'function h(e) e:tag({"var", name="g.evil", data="1"}) end',
          { Origin: "http://evil.example" });
await ask("GET", "/var/g.evil");
