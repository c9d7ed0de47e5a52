#!/usr/bin/env python3
"""A mail server on loopback for the tests (aiosmtpd).

Listens on 127.0.0.1 on a free port and prints "READY <port>" once it does. Every mail it takes is stored in
the folder given: "<n>.eml" as received and "<n>.json" with the envelope and the message read back by
Python's own MIME parser (From, To, Subject decoded, the text, every attachment as "<n>_<k>.bin").
It ends when its standard input closes.

    smtp_testserver.py --store DIR [--tls starttls|starttls-offered|implicit] [--user U --password P]
                       [--auth-required] [--silent-after-data] [--refusal TEXT]

With --tls a self-signed certificate for localhost and 127.0.0.1 is made with openssl into DIR ("cert.pem"),
which the client trusts for the test. "starttls" requires STARTTLS before anything else; "starttls-offered"
only offers it. --silent-after-data takes the mail data and then never answers again (a server that died).
--refusal answers a refused login with TEXT (a reply line with its code), in which "{user}" and "{password}"
stand for what the client sent, as servers that quote the login in their answer do; "{password_b64}" and
"{plain_b64}" for the password and the AUTH PLAIN form ("\0user\0password") in base64, "{password_url}" for the
password percent-encoded, and every form of anmeldung_zitate.py by its name. Given more than once, the refused
logins get the texts in turn.
"""
import argparse
import asyncio
import base64
import email
import email.header
import email.policy
import json
import os
import ssl
import subprocess
import sys
import urllib.parse

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

import anmeldung_zitate


def make_certificate(folder):
    cert = os.path.join(folder, 'cert.pem')
    key = os.path.join(folder, 'key.pem')
    subprocess.run(['openssl', 'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1',
                    '-nodes', '-keyout', key, '-out', cert, '-days', '2', '-subj', '/CN=localhost',
                    '-addext', 'subjectAltName=DNS:localhost,IP:127.0.0.1'],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


class Store:
    def __init__(self, folder, silent_after_data=False):
        self.folder = folder
        self.count = 0
        self.silent_after_data = silent_after_data

    async def handle_DATA(self, server, session, envelope):
        if self.silent_after_data:
            await asyncio.Event().wait()  # never answers; the connection's commands queue behind it
        self.count += 1
        n = self.count
        raw = envelope.original_content or envelope.content
        with open(os.path.join(self.folder, f'{n}.eml'), 'wb') as f:
            f.write(raw)
        message = email.message_from_bytes(raw, policy=email.policy.default)
        text = None
        attachments = []
        for part in message.walk():
            if part.is_multipart():
                continue
            if part.get_content_disposition() == 'attachment' or part.get_filename():
                k = len(attachments) + 1
                name = f'{n}_{k}.bin'
                with open(os.path.join(self.folder, name), 'wb') as f:
                    f.write(part.get_payload(decode=True))
                attachments.append({'filename': part.get_filename(), 'content_type': part.get_content_type(),
                                    'file': name})
            elif part.get_content_type() == 'text/plain' and text is None:
                text = part.get_content()
        record = {
            'mail_from': envelope.mail_from,
            'rcpt_tos': envelope.rcpt_tos,
            'from': str(message.get('From', '')),
            'to': str(message.get('To', '')),
            'bcc': message.get('Bcc'),
            'subject': str(message.get('Subject', '')),
            'date': str(message.get('Date', '')),
            'text': text,
            'attachments': attachments,
            'tls': session.ssl is not None or server.transport.get_extra_info('ssl_object') is not None,
            'authenticated': bool(session.authenticated),
        }
        with open(os.path.join(self.folder, f'{n}.json'), 'w', encoding='utf-8') as f:
            json.dump(record, f, ensure_ascii=False)
        return '250 Message accepted'


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--store', required=True)
    parser.add_argument('--tls', choices=['starttls', 'starttls-offered', 'implicit'])
    parser.add_argument('--user')
    parser.add_argument('--password')
    parser.add_argument('--auth-required', action='store_true')
    parser.add_argument('--silent-after-data', action='store_true')
    parser.add_argument('--refusal', action='append')
    args = parser.parse_args()

    context = make_certificate(args.store) if args.tls else None
    refused = [0]

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and args.user is not None
              and auth_data.login.decode() == args.user and auth_data.password.decode() == args.password)
        if not ok and args.refusal and isinstance(auth_data, LoginPassword):
            login, password = auth_data.login, auth_data.password
            template = args.refusal[refused[0] % len(args.refusal)]
            refused[0] += 1
            text = (template
                    .replace('{password_b64}', base64.b64encode(password).decode())
                    .replace('{plain_b64}', base64.b64encode(b'\0' + login + b'\0' + password).decode())
                    .replace('{password_url}', urllib.parse.quote(password, safe=''))
                    .replace('{user}', login.decode(errors='replace'))
                    .replace('{password}', password.decode(errors='replace')))
            text = anmeldung_zitate.render(text, login, password)
            return AuthResult(success=False, handled=False, message=text)
        return AuthResult(success=ok, handled=False)

    handler = Store(args.store, args.silent_after_data)

    def factory():
        return SMTP(handler, hostname='localhost',
                    tls_context=context if args.tls in ('starttls', 'starttls-offered') else None,
                    require_starttls=args.tls == 'starttls',
                    authenticator=authenticate if args.user is not None else None,
                    auth_required=args.auth_required,
                    auth_require_tls=False)

    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, '127.0.0.1', 0,
                                      ssl=context if args.tls == 'implicit' else None)
    port = server.sockets[0].getsockname()[1]
    print(f'READY {port}', flush=True)
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


if __name__ == '__main__':
    asyncio.run(main())
