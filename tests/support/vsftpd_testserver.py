#!/usr/bin/env python3
"""Debian's vsftpd as a second FTPS server of the tests, on loopback and without privileges.

Listens on 127.0.0.1 on a free port, prints "READY <port>" once it does, and hands every connection to a
vsftpd of its own in inetd mode (the connection on its standard input and output). vsftpd runs as the user
who started the test ("run_as_launching_user"), which allows only the anonymous login and no chroot: the user
is "anonymous", its password is checked against the one given (vsftpd's list of accepted passwords of an
anonymous login), and the login starts in the folder given, where the server stores what it receives as
received (vsftpd changes no line ends). The commands it receives go to "<root>/../befehle.log" in vsftpd's
own log form (the password as "<password>"). It ends, with every vsftpd it started, when its standard input
closes.

    vsftpd_testserver.py --root DIR --password P --tls CERT KEY [--read-only]

With --tls the server requires explicit FTPS (AUTH TLS) for the login and the data, with vsftpd's default
check that the data connection resumes the control connection's TLS session; --read-only refuses uploads.
"""
import argparse
import os
import socket
import subprocess
import sys
import threading

VSFTPD = '/usr/sbin/vsftpd'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    parser.add_argument('--password', required=True)
    parser.add_argument('--tls', nargs=2, metavar=('CERT', 'KEY'))
    parser.add_argument('--read-only', action='store_true')
    args = parser.parse_args()
    if not os.access(VSFTPD, os.X_OK):
        print('vsftpd is not installed (scripts/deps.sh)', file=sys.stderr, flush=True)
        sys.exit(1)

    base = os.path.dirname(os.path.abspath(args.root))
    with open(os.path.join(base, 'vsftpd.passwoerter'), 'w', encoding='utf-8') as f:
        f.write(args.password + '\n')
    lines = [
        'listen=NO', 'listen_ipv6=NO', 'run_as_launching_user=YES', 'seccomp_sandbox=NO',
        'anonymous_enable=YES', 'local_enable=NO', 'anon_root=' + os.path.abspath(args.root),
        'secure_email_list_enable=YES', 'email_password_file=' + os.path.join(base, 'vsftpd.passwoerter'),
        'write_enable=' + ('NO' if args.read_only else 'YES'), 'anon_upload_enable=YES', 'anon_umask=022',
        'anon_other_write_enable=YES', 'pasv_enable=YES', 'port_enable=YES', 'connect_from_port_20=NO',
        'delay_failed_login=0', 'idle_session_timeout=60', 'data_connection_timeout=60',
        'log_ftp_protocol=YES', 'xferlog_enable=YES', 'xferlog_std_format=NO', 'syslog_enable=NO',
        'vsftpd_log_file=' + os.path.join(base, 'befehle.log'),
    ]
    if args.tls:
        lines += ['ssl_enable=YES', 'allow_anon_ssl=YES', 'force_anon_logins_ssl=YES', 'force_anon_data_ssl=YES',
                  'rsa_cert_file=' + os.path.abspath(args.tls[0]), 'rsa_private_key_file=' + os.path.abspath(args.tls[1])]
    conf = os.path.join(base, 'vsftpd.conf')
    with open(conf, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(('127.0.0.1', 0))
    listener.listen(8)
    children = []
    lock = threading.Lock()

    def end_with_stdin():
        try:
            while sys.stdin.read(1):
                pass
        except Exception:
            pass
        with lock:
            for child in children:
                if child.poll() is None:
                    child.kill()
        os._exit(0)

    threading.Thread(target=end_with_stdin, daemon=True).start()
    print(f'READY {listener.getsockname()[1]}', flush=True)
    while True:
        connection, _ = listener.accept()
        with lock:
            children.append(subprocess.Popen([VSFTPD, conf], stdin=connection, stdout=connection,
                                             stderr=subprocess.DEVNULL, close_fds=True))
        connection.close()


if __name__ == '__main__':
    main()
