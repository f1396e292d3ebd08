#!/usr/bin/python3
# Prints the accessible tree of the application named on the command line, as
# a screen reader sees it over AT-SPI: one JSON object a line, in tree order,
# with its depth, role, name, description, and where it has them its value
# and its text's length, caret and selections.
import json
import sys

import pyatspi


def describe(node, depth):
    info = {
        "depth": depth,
        "role": node.getRoleName(),
        "name": node.name or "",
        "description": node.description or "",
        "showing": node.getState().contains(pyatspi.STATE_SHOWING),
    }
    try:
        info["value"] = node.queryValue().currentValue
    except NotImplementedError:
        pass
    try:
        text = node.queryText()
        info["characters"] = text.characterCount
        info["caret"] = text.caretOffset
        info["selections"] = [list(text.getSelection(i)) for i in range(text.getNSelections())]
    except NotImplementedError:
        pass
    print(json.dumps(info, ensure_ascii=False), flush=True)
    for child in node:
        if child is not None:
            describe(child, depth + 1)


def main():
    wanted = sys.argv[1]
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == wanted:
            describe(app, 0)
            return 0
    print(f"no application named {wanted} on the AT-SPI bus", file=sys.stderr)
    return 2


sys.exit(main())
