#!/usr/bin/python3
"""Reads a vCard file with python3-vobject and prints each card's fields in a fixed form, one
field per line, cards in file order, each card ended by an empty line. The test builds the same
form from the cards themselves."""
import sys

import vobject


def esc(text):
    return text.replace('\\', '\\\\').replace('\n', '\\n').replace('\r', '\\r')


def types(prop):
    out = []
    for t in prop.params.get('TYPE', []):
        out.extend(x.lower() for x in t.split(','))
    return ','.join(out)


def main():
    with open(sys.argv[1], encoding='utf-8', newline='') as f:
        text = f.read()
    for card in vobject.readComponents(text):
        lines = []
        for name, props in card.contents.items():
            for p in props:
                v = p.value
                if name == 'n':
                    v = '|'.join([v.family, v.given, v.additional, v.prefix, v.suffix])
                elif name == 'org':
                    v = '|'.join(v)
                elif name == 'adr':
                    v = types(p) + '=' + '|'.join(
                        [v.box, v.extended, v.street, v.city, v.region, v.code, v.country])
                elif name == 'tel':
                    v = types(p) + ' ' + p.params['X-QUEND-FELD'][0] + '=' + v
                elif name in ('version', 'prodid', 'rev', 'uid'):
                    continue
                lines.append(name.upper() + '=' + esc(v))
        print('\n'.join(sorted(lines)) + '\n')


main()
