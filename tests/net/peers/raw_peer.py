#!/usr/bin/env python3
"""Answers every connection on 127.0.0.1 with the bytes of a file given as
the first argument, after reading the request head, then closes. Prints its
ephemeral port on the first line of standard output."""
import socket
import sys
import threading


def serve(conn, answer):
    with conn:
        data = b''
        while b'\r\n\r\n' not in data:
            chunk = conn.recv(4096)
            if not chunk:
                return
            data += chunk
        conn.sendall(answer)


def main():
    answer = open(sys.argv[1], 'rb').read()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(('127.0.0.1', 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, answer), daemon=True).start()


if __name__ == '__main__':
    main()
