#!/bin/sh
# Asks the debug server of a running game with curl.
#   debug_server_client.sh PORT NAME
# Prints, for every request below, the status, the body's length and the
# body, each on a line of its own (the body raw).
port=$1
name=$2
body=$(mktemp)
trap 'rm -f "$body"' EXIT
ask() {
  status=$(curl -s -o "$body" -w '%{http_code}' "$@")
  printf '%s\n%s\n' "$status" "$(wc -c < "$body" | tr -d ' ')"
  cat "$body"
  printf '\n'
}
url=http://127.0.0.1:$port
ask "$url/var/g.score"
ask "$url/var/nothing"
ask "$url/"
ask "$url/trace"
ask --data-binary "function f(e) e:tag({\"var\", name=\"g.posted_$name\", data=\"$name\"}) end" "$url/lua/f"
ask "$url/var/g.posted_$name"
ask --data-binary 'function g(e) e:tag({"var", name="g.syntax", data="1"}) e:tag( end' "$url/lua/g"
ask "$url/var/g.syntax"
ask -H 'Origin: http://evil.example' --data-binary 'function h(e) e:tag({"var", name="g.evil", data="1"}) end' "$url/lua/h"
ask "$url/var/g.evil"
ask -H "Host: evil.example:$port" "$url/var/g.score"
