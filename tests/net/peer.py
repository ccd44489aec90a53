"""A game server for the tests: the same behaviour over TCP, ws and wss, on loopback, for as long as its parent lives.

Usage: peer.py FOLDER. Its certificate, for the name "localhost", is left there as cert.pem. Its lines of output are
numbered. The first is the three ports, and a further one tells of each connection that ended: how many payloads were
echoed, their CRC-32 in order, and for a WebSocket the close status and description.

A payload is echoed unless it is a command:
  !raw BYTES   sends the bytes without a frame around them, in one write or one binary message
  !wire BYTES  writes the bytes to the connection as they are: for a WebSocket, frames that the test made itself
  !hangup      ends the connection as a peer does that has no more to say, without a close message
  !text        sends a text message
  !close       closes in good order (WebSocket status 4000, "bye")
  !reset       resets the connection
  !stall       stops reading, and answers "stalled"
  !cut-in      stops reading, and resets the connection once the client's next message has filled its buffers
"""
import asyncio
import fcntl
import itertools
import os
import socket
import ssl
import struct
import subprocess
import sys
import termios
import zlib

import websockets

line_numbers = itertools.count(1)


def say(*words):
    print(f"line {next(line_numbers)}:", *words, flush=True)


def frame(payload):
    return struct.pack("<I", len(payload)) + payload


async def converse(transport, receive, send, close):
    count = crc = 0
    try:
        while True:
            payload = await receive()
            if payload.startswith(b"!raw "):
                await send(payload[5:])
            elif payload.startswith(b"!wire "):
                transport.write(payload[6:])
            elif payload == b"!hangup":
                transport.close()
            elif payload == b"!text":
                await send("\x01\0\0\0x")
            elif payload == b"!close":
                await close()
            elif payload == b"!reset":
                transport.get_extra_info("socket").setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                transport.abort()
            elif payload == b"!cut-in":
                transport.pause_reading()
                connection = transport.get_extra_info("socket")
                for _ in range(1000):
                    if struct.unpack("i", fcntl.ioctl(connection.fileno(), termios.FIONREAD, b"\0" * 4))[0] > 1 << 16:
                        break
                    await asyncio.sleep(0.01)
                connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                transport.abort()
            elif payload == b"!stall":
                transport.pause_reading()
                await send(frame(b"stalled"))
                await asyncio.Future()
            else:
                count, crc = count + 1, zlib.crc32(payload, crc)
                await send(frame(payload))
    except (OSError, EOFError, websockets.ConnectionClosed):
        return f"{count} {crc}"


async def serve_tcp(reader, writer):
    async def receive():
        return await reader.readexactly(struct.unpack("<I", await reader.readexactly(4))[0])

    async def send(data):
        writer.write(data)

    async def close():
        writer.close()

    say(await converse(writer.transport, receive, send, close))
    writer.close()


async def serve_web_socket(connection, _path=None):
    async def receive():
        message = await connection.recv()
        assert message == frame(message[4:]), "a binary message must be exactly one frame"
        return message[4:]

    async def send(data):
        # What came before a close is still counted.
        try:
            await connection.send(data)
        except websockets.ConnectionClosed:
            pass

    summary = await converse(connection.transport, receive, send, lambda: connection.close(4000, "bye"))
    say(summary, connection.close_code, connection.close_reason)


async def main(folder):
    parent = os.getppid()
    certificate, key = f"{folder}/cert.pem", f"{folder}/key.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-out", certificate,
                    "-keyout", key], check=True, capture_output=True)
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(certificate, key)

    servers = [await asyncio.start_server(serve_tcp, "127.0.0.1", 0)]
    for context in None, tls:
        servers.append(await websockets.serve(serve_web_socket, "127.0.0.1", 0, ssl=context, max_size=None, max_queue=None))
    say(*(server.sockets[0].getsockname()[1] for server in servers))
    while os.getppid() == parent:
        await asyncio.sleep(1)


asyncio.run(main(sys.argv[1]))
