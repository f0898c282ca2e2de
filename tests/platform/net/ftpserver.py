"""A throw-away FTP server for the tests, on 127.0.0.1 only.

usage: ftpserver.py [--tls CERT_AND_KEY.pem] PORT USER:PASSWORD:HOME [USER:PASSWORD:HOME ...]

With --tls the server offers explicit TLS and insists on it for logins and data.

Prints the port it listens on (useful with PORT 0) and serves until stdin closes or it is
terminated, so a crashed test run leaves no server behind.

Files are stored and sent exactly as they travel on the wire, also in ASCII mode, so the
tests see the line ends the client itself produced or expects.
"""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FileProducer, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    args = sys.argv[1:]
    cert = None
    if args[0] == "--tls":
        cert = args[1]
        args = args[2:]
    port = int(args[0])
    authorizer = DummyAuthorizer()
    for spec in args[1:]:
        user, password, home = spec.split(":", 2)
        authorizer.add_user(user, password, home, perm="elradfmwMT")

    def as_is(self, chunk):
        return chunk

    DTPHandler._posix_ascii_data_wrapper = as_is
    FileProducer._posix_ascii_data_wrapper = as_is

    logging.basicConfig(level=logging.CRITICAL)
    if cert:
        from pyftpdlib.handlers import TLS_FTPHandler
        handler = TLS_FTPHandler
        handler.certfile = cert
        handler.tls_control_required = True
        handler.tls_data_required = True
    else:
        handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "kv test server"
    handler.auth_failed_timeout = 0.05
    server = FTPServer(("127.0.0.1", port), handler)

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
