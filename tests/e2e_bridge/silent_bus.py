"""A session bus that lets clients connect and then never answers.

argv: the socket path. Each client gets through the authentication and its
Hello (so it counts as connected); every later message is read and left
unanswered, as by a bus daemon that has stopped. Prints "listening" once the
socket is there.
"""
import os
import socket
import struct
import sys
import threading


def pad(data, n):
    return data + b"\0" * (-len(data) % n)


def hello_reply(serial):
    # Header fields: REPLY_SERIAL (5, "u"), SENDER (7, "s"), SIGNATURE (8, "g").
    sender = b"org.freedesktop.DBus"
    fields = pad(struct.pack("<B", 5) + b"\x01u\0" + struct.pack("<I", serial), 8)
    fields += pad(struct.pack("<B", 7) + b"\x01s\0" + struct.pack("<I", len(sender)) + sender + b"\0", 8)
    fields += struct.pack("<B", 8) + b"\x01g\0" + b"\x01s\0"
    name = b":1.1"
    body = struct.pack("<I", len(name)) + name + b"\0"
    head = struct.pack("<cBBBII", b"l", 2, 1, 1, len(body), 1) + struct.pack("<I", len(fields))
    return pad(head + fields, 8) + body


def serve(conn):
    data = b""
    try:
        # The authentication: lines, after one NUL byte.
        while b"BEGIN\r\n" not in data:
            chunk = conn.recv(4096)
            if not chunk:
                return
            data += chunk
            while b"\r\n" in data and b"BEGIN\r\n" not in data.split(b"\r\n", 1)[0] + b"\r\n":
                line, data = data.split(b"\r\n", 1)
                line = line.lstrip(b"\0")
                if line == b"AUTH EXTERNAL":
                    conn.sendall(b"DATA\r\n")
                elif line.startswith(b"AUTH EXTERNAL ") or line.startswith(b"DATA"):
                    conn.sendall(b"OK " + os.urandom(16).hex().encode() + b"\r\n")
                elif line.startswith(b"NEGOTIATE_UNIX_FD"):
                    conn.sendall(b"AGREE_UNIX_FD\r\n")
                else:
                    conn.sendall(b"REJECTED EXTERNAL\r\n")
        data = data.split(b"BEGIN\r\n", 1)[1]
        answered = False
        while True:
            while len(data) >= 16:
                body_len, serial, fields_len = struct.unpack("<III", data[4:16])
                total = 16 + fields_len + (-fields_len % 8) + body_len
                if len(data) < total:
                    break
                if not answered:  # the first message is Hello
                    conn.sendall(hello_reply(serial))
                    answered = True
                data = data[total:]
            chunk = conn.recv(65536)
            if not chunk:
                return
            data += chunk
    except OSError:
        return


listener = socket.socket(socket.AF_UNIX)
listener.bind(sys.argv[1])
listener.listen(64)
print("listening", flush=True)
while True:
    client, _ = listener.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
