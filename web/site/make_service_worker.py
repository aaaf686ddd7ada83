#!/usr/bin/env python3
"""Writes the site's service worker from its template: the list of files to precache and a cache
name carrying a hash of their content, so that any change to the site makes a new cache."""

import argparse
import hashlib
import json
import os


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--site", required=True, help="the folder the site is served from")
    parser.add_argument("--template", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--listed", action="append", default=[],
                        help="a file naming more of the site's files, one a line (the page's chunks, "
                             "whose names the bundler chooses), or a file's tagged address")
    parser.add_argument("files", nargs="+", help="the site's files, relative to --site")
    arguments = parser.parse_args()

    # A listed file may carry its tag ("kuku_core.js?v=..."): the worker keeps it at that address.
    addresses = {name: name for name in arguments.files}
    for listed in arguments.listed:
        with open(listed, encoding="utf-8") as names:
            for line in names:
                if line.strip():
                    address = line.strip()
                    addresses[address.split("?", 1)[0]] = address
    files = sorted(addresses.values())
    digest = hashlib.sha256()
    with open(arguments.template, "rb") as template:
        digest.update(template.read())
    for address in files:
        digest.update(address.encode() + b"\0")
        with open(os.path.join(arguments.site, address.split("?", 1)[0]), "rb") as file:
            digest.update(hashlib.sha256(file.read()).digest())

    with open(arguments.template, encoding="utf-8") as template:
        text = template.read()
    # "./" is the address the site is opened at; it is index.html.
    # The template holds placeholders that are valid JavaScript, so that it can be linted as it is.
    text = text.replace("'@KUKU_CACHE@'", json.dumps("kuku-" + digest.hexdigest()[:16]))
    text = text.replace("['@KUKU_FILES@']", json.dumps(["./"] + files, ensure_ascii=False))
    with open(arguments.output, "w", encoding="utf-8") as output:
        output.write(text)


if __name__ == "__main__":
    main()
