"""How a server quotes a refused login back: the forms of user and password that the test servers' --refusal
texts may name as "{<form>}" (smtp_testserver.py, ftp_testserver.py).

Each form is what the login is on a wire or in a log: the password itself; base64 in both alphabets with and
without padding; the AUTH PLAIN form "\\0user\\0password" (and with an authorization identity before it) and
HTTP's "user:password" in base64, so the password stands at each of the three places a base64 group can start;
hexadecimal in both cases; percent-encoded as a URL and as a form carries it. "{user}" is the user as sent.
"""
import base64
import re
import urllib.parse


def _b64(data, url=False, padding=True):
    text = (base64.urlsafe_b64encode(data) if url else base64.b64encode(data)).decode('ascii')
    return text if padding else text.rstrip('=')


def forms(login, password):
    """login, password: the bytes the client sent. Returns {name: text}."""
    plain = b'\0' + login + b'\0' + password
    authz = b'admin\0' + login + b'\0' + password
    basic = login + b':' + password
    url = urllib.parse.quote(password, safe='')
    return {
        'user': login.decode(errors='replace'),
        'password': password.decode(errors='replace'),
        'b64': _b64(password),
        'b64np': _b64(password, padding=False),
        'b64url': _b64(password, url=True),
        'b64urlnp': _b64(password, url=True, padding=False),
        'plain_b64': _b64(plain),
        'plain_b64np': _b64(plain, padding=False),
        'plain_b64url': _b64(plain, url=True),
        'authz_b64': _b64(authz),
        'basic_b64': _b64(basic),
        'hex': password.hex(),
        'HEX': password.hex().upper(),
        'plain_hex': plain.hex(),
        'url': url,
        'url_lower': re.sub(r'%[0-9A-F]{2}', lambda m: m.group(0).lower(), url),
        'url_plus': urllib.parse.quote_plus(password, safe=''),
    }


def render(template, login, password):
    """The template with every "{<form>}" replaced."""
    table = forms(login, password)
    return re.sub(r'\{(\w+)\}', lambda m: table.get(m.group(1), m.group(0)), template)
