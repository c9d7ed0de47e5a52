#!/usr/bin/env python3
"""An FTP server on loopback for the tests (pyftpdlib).

Listens on 127.0.0.1 on a free port and prints "READY <port>" once it does. One user may log in; its
home is the folder given, where the server stores what it receives (type A uploads with the line ends of
this system, as an FTP server does). Every command it receives is appended to "<root>/../befehle.log", the
password of PASS included, so a test can see what went over the wire. It ends when its standard input
closes.

    ftp_testserver.py --root DIR --user U --password P [--silent] [--tls CERT KEY] [--read-only] [--refusal TEXT]...

With --silent the server takes connections and never answers them (a server that hangs). With --tls the
server speaks explicit FTPS (AUTH TLS, pyftpdlib's TLS_FTPHandler on python3-openssl) with the certificate
and key given, and refuses a login or a transfer that is not encrypted; without it the server knows no
AUTH command at all (a server that speaks plain FTP only). With --read-only the user may not upload. With
--refusal a wrong password is answered "530 TEXT", TEXT with the login quoted back as anmeldung_zitate.py names
its forms ("{password}", "{b64}", "{plain_b64}" …); given more than once, the refused logins get the texts in turn.
"""
import argparse
import os
import socket
import sys
import threading


def wait_for_stdin_close():
    try:
        while sys.stdin.read(1):
            pass
    except Exception:
        pass
    os._exit(0)


def silent_server():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(('127.0.0.1', 0))
    listener.listen(8)
    print(f'READY {listener.getsockname()[1]}', flush=True)
    keep = []
    while True:
        connection, _ = listener.accept()
        keep.append(connection)  # held open, never answered


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    parser.add_argument('--user', required=True)
    parser.add_argument('--password', required=True)
    parser.add_argument('--silent', action='store_true')
    parser.add_argument('--tls', nargs=2, metavar=('CERT', 'KEY'))
    parser.add_argument('--read-only', action='store_true')
    parser.add_argument('--refusal', action='append')
    args = parser.parse_args()

    threading.Thread(target=wait_for_stdin_close, daemon=True).start()
    if args.silent:
        silent_server()
        return

    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    if args.tls:
        # the certificate goes on the handler class; pyftpdlib reads it from there when the first AUTH comes
        from pyftpdlib.handlers import TLS_FTPHandler as FTPHandler
        FTPHandler.certfile, FTPHandler.keyfile = args.tls
        FTPHandler.tls_control_required = True
        FTPHandler.tls_data_required = True

        from pyftpdlib.handlers import TLS_DTPHandler

        class DataHandler(TLS_DTPHandler):
            # pyftpdlib before 1.5.8 (Debian 12 has 1.5.7) drops a data connection that receives bytes before
            # the transfer command, so a client that begins the data connection's TLS handshake as soon as it
            # connects (libcurl since 7.87) never got a file through; vsftpd and pyftpdlib 1.5.8 take it.
            def readable(self):
                return self._ssl_accepting or super().readable()

        FTPHandler.dtp_handler = DataHandler
    from pyftpdlib.servers import FTPServer
    import logging
    logging.disable(logging.CRITICAL)

    log_path = os.path.join(os.path.dirname(os.path.abspath(args.root)), 'befehle.log')

    refused = [0]

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            with open(log_path, 'a', encoding='utf-8') as f:
                f.write(line + '\n')
            return super().pre_process_command(line, cmd, arg)

        def ftp_PASS(self, line):
            if args.refusal and self.username and not (self.username == args.user and line == args.password):
                import anmeldung_zitate
                template = args.refusal[refused[0] % len(args.refusal)]
                refused[0] += 1
                text = anmeldung_zitate.render(template, self.username.encode(), line.encode())
                self.username = ""
                self.respond('530 ' + text)
                return
            return super().ftp_PASS(line)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm='elr' if args.read_only else 'elradfmwMT')
    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = False
    Handler.auth_failed_timeout = 0  # a refused login answers at once
    server = FTPServer(('127.0.0.1', 0), Handler)
    print(f'READY {server.socket.getsockname()[1]}', flush=True)
    server.serve_forever()


if __name__ == '__main__':
    main()
