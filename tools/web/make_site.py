#!/usr/bin/env python3
"""Puts the site together: build-web/site/ from the browser build and the page's files.

    python3 tools/web/make_site.py BUILD_DIR SITE_DIR

Copies sparkle-spa.js/.wasm/.data, index.html, page.js, the manifest and the icons; writes
sw.js with the list of files and a version made from their contents (a new build replaces
the kept copies); and a gzip copy beside each compressible file for servers that send them.
"""
import gzip
import hashlib
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = os.path.normpath(os.path.join(HERE, "..", "..", "src", "platform", "web", "site"))
BUILT = ["sparkle-spa.js", "sparkle-spa.wasm", "sparkle-spa.data"]
PAGE_FILES = ["index.html", "page.js", "manifest.webmanifest"]
ICONS = ["icon.svg", "icon-192.png", "icon-512.png", "icon-maskable-192.png", "icon-maskable-512.png"]
COMPRESSED = (".js", ".wasm", ".data", ".html", ".webmanifest", ".svg")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build, site = sys.argv[1], sys.argv[2]
    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(os.path.join(site, "icons"))
    files = []
    for name in BUILT:
        shutil.copy2(os.path.join(build, name), os.path.join(site, name))
        files.append(name)
    for name in PAGE_FILES:
        shutil.copy2(os.path.join(PAGE, name), os.path.join(site, name))
        files.append(name)
    for name in ICONS:
        shutil.copy2(os.path.join(PAGE, "icons", name), os.path.join(site, "icons", name))
        files.append("icons/" + name)
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(PAGE, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(["./"] + files))
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker)
    files.append("sw.js")
    for name in files:
        if name.endswith(COMPRESSED) or name == "sw.js":
            path = os.path.join(site, name)
            with open(path, "rb") as f, open(path + ".gz", "wb") as raw, \
                    gzip.GzipFile(fileobj=raw, mode="wb", compresslevel=9, mtime=0) as out:
                out.write(f.read())
    total = sum(os.path.getsize(os.path.join(site, n)) for n in files)
    packed = sum(os.path.getsize(os.path.join(site, n + ".gz")) if os.path.exists(os.path.join(site, n + ".gz"))
                 else os.path.getsize(os.path.join(site, n)) for n in files)
    print(f"make_site: {len(files)} files in {site}: {total / 1e6:.1f} MB, {packed / 1e6:.1f} MB as served compressed")


if __name__ == "__main__":
    main()
