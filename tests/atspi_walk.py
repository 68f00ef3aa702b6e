#!/usr/bin/python3
"""Walks what a screen reader sees of a running program through AT-SPI.

    atspi_walk.py APP TITLE...   every window whose title holds one of TITLE
                                 is walked; prints each focusable, showing
                                 control without a name, and exits 1 if any
    atspi_walk.py APP --find TEXT  exits 0 once an object whose name or text
                                 holds TEXT is in the tree (waits up to 20 s)
    atspi_walk.py APP --focused TEXT  prints the name of the object that has
                                 the focus; exits 0 when it holds TEXT (waits
                                 up to 0.6 s for it to)
"""
import sys
import time

import pyatspi

# Cells of a table are read by their column headings; a blank cell is blank.
UNNAMED_ALLOWED = {pyatspi.ROLE_TABLE_CELL}


def find_app(name, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def walk(acc, path, out, depth=0):
    if acc is None or depth > 60:
        return
    try:
        states = acc.getState()
        role = acc.getRole()
        name = (acc.name or "").strip()
    except Exception:
        return
    if (states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING)
            and not name and role not in UNNAMED_ALLOWED):
        out.append(f"{path}/{acc.getRoleName()}")
    for i in range(acc.childCount):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        walk(child, f"{path}/{name or acc.getRoleName()}", out, depth + 1)


def texts(acc, depth=0):
    if acc is None or depth > 60:
        return
    try:
        yield acc.name or ""
        try:
            t = acc.queryText()
            yield t.getText(0, t.characterCount)
        except NotImplementedError:
            pass
        for i in range(acc.childCount):
            yield from texts(acc.getChildAtIndex(i), depth + 1)
    except Exception:
        return


def focused(acc, depth=0):
    if acc is None or depth > 60:
        return None
    try:
        states = acc.getState()
        if states.contains(pyatspi.STATE_FOCUSED) and states.contains(pyatspi.STATE_SHOWING):
            return acc
        for i in range(acc.childCount):
            found = focused(acc.getChildAtIndex(i), depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def main():
    app = find_app(sys.argv[1])
    if app is None:
        print(f"no application {sys.argv[1]!r} on the accessibility bus")
        return 2
    if sys.argv[2] == "--find":
        wanted = sys.argv[3]
        end = time.time() + 20
        while time.time() < end:
            if any(wanted in t for t in texts(app)):
                print(f"found {wanted!r}")
                return 0
            time.sleep(0.5)
        print(f"{wanted!r} is not in the tree")
        return 1
    if sys.argv[2] == "--focused":
        wanted = sys.argv[3]
        end = time.time() + 0.6
        name = ""
        while True:
            # In the active window: a window closed or left keeps its own
            # focused control in the tree.
            active = [w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
                      if w is not None and w.getState().contains(pyatspi.STATE_ACTIVE)]
            acc = focused(active[0]) if active else focused(app)
            name = (acc.name or "") if acc is not None else ""
            if wanted in name or time.time() > end:
                break
            time.sleep(0.2)
        print(name)
        return 0 if wanted in name else 1
    titles = sys.argv[2:]
    unnamed, seen = [], []
    end = time.time() + 20
    while time.time() < end:
        windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
        windows = [w for w in windows if w is not None and any(t in (w.name or "") for t in titles)]
        if len(windows) >= len(titles):
            break
        time.sleep(0.5)
    for w in windows:
        seen.append(w.name)
        walk(w, w.name, unnamed)
    missing = [t for t in titles if not any(t in s for s in seen)]
    if missing:
        print("windows not found: " + ", ".join(missing) + "; seen: " + ", ".join(seen))
        return 2
    for u in unnamed:
        print("without a name: " + u)
    print(f"walked {len(seen)} windows: " + ", ".join(seen))
    return 1 if unnamed else 0


if __name__ == "__main__":
    sys.exit(main())
