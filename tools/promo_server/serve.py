#!/usr/bin/env python3
"""A local promotion server: serves the sample catalogue (made by
tools/content/generate.py) on 127.0.0.1, so that the game's promotion can be
tried without the maker's server.

    tools/promo_server/serve.py [--port 8017] [--root DIR]
    ./play --promo-url http://127.0.0.1:8017/

The catalogue holds the channel "Tap"; a request for any other channel's
folder is answered from it too, so every --promo-channel works. With
--port 0 the system picks a free port; the first line printed names it."""

import argparse
import functools
import http.server
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CHANNELS = ("TestRes", "Google", "IOS", "Vornsoft", "Tap", "Ch4399")


class Server(http.server.ThreadingHTTPServer):
    # The game asks for all its games' media at once: a short listen queue
    # would drop connections and make it wait for TCP to try again.
    request_queue_size = 128
    daemon_threads = True


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def translate_path(self, path):
        parts = path.lstrip("/").split("/", 1)
        if parts[0] in CHANNELS and len(parts) == 2:
            path = "/Tap/" + parts[1]
        return super().translate_path(path)

    def list_directory(self, path):
        self.send_error(404, "not found")
        return None

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--port", type=int, default=8017)
    ap.add_argument("--root", default=os.path.join(HERE, "catalogue"))
    ap.add_argument("--quiet", action="store_true", help="do not log each request")
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.root, "version.txt")):
        print("serve.py: no catalogue in %s (run tools/content/generate.py)" % args.root, file=sys.stderr)
        return 1
    handler = functools.partial(Handler, directory=args.root)
    server = Server(("127.0.0.1", args.port), handler)
    server.quiet = args.quiet
    print("serving %s at http://127.0.0.1:%d/" % (args.root, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
