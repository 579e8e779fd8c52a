#!/usr/bin/env python3
"""The same run plays the same way in WebAssembly and natively.

The pilot plays three runs natively (skyhen-play-runs); the browser build's verifier, under
Node.js, and the native one verify each to the same verdict, and play the shortest with the
same state hash at every frame.

    tests/web/verifier_test.py BUILD WEB_BUILD
"""
import json
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, timeout=600, **kw)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    build, web = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    native = build / "service" / "skyhen-verify"
    wasm = web / "service" / "skyhen-verify.js"
    for f in (native, wasm, build / "service" / "skyhen-play-runs"):
        if not f.exists():
            print(f"verifier_test: {f} is missing: build it first", file=sys.stderr)
            return 2
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        played = run([str(build / "service" / "skyhen-play-runs"), tmp, "--runs", "3", "--seed", "11"])
        if played.returncode != 0:
            print(f"verifier_test: the pilot's runs did not end: {played.stdout}{played.stderr}", file=sys.stderr)
            return 1
        runs = sorted(pathlib.Path(tmp).glob("run-*.txt"))
        frames = {}
        for rec in runs:
            both = {}
            for name, cmd in (("native", [str(native)]), ("wasm", ["node", str(wasm)])):
                r = run(cmd + [str(rec), "--content", str(ROOT)])
                lines = r.stdout.strip().splitlines()
                both[name] = json.loads(lines[-1]) if lines else {"error": r.stderr[-300:]}
            if both["native"] != both["wasm"] or not both["native"].get("verified"):
                failures.append(f"{rec.name}: native {both['native']}, WebAssembly {both['wasm']}")
            frames[rec] = both["native"].get("frames", 0)
        shortest = min(runs, key=lambda r: frames[r])
        hashes = {}
        for name, cmd in (("native", [str(native)]), ("wasm", ["node", str(wasm)])):
            r = run(cmd + [str(shortest), "--content", str(ROOT), "--hashes"])
            hashes[name] = r.stdout.strip().splitlines()[:-1]
        n, w = hashes["native"], hashes["wasm"]
        if not n or len(n) != len(w):
            failures.append(f"{shortest.name}: {len(n)} frames hashed natively, {len(w)} in WebAssembly")
        for a, b in zip(n, w):
            if a != b:
                failures.append(f"{shortest.name}: the builds part at frame {a.split()[0]}: native {a}, WebAssembly {b}")
                break
        print(f"verifier_test: {len(runs)} runs verified alike; {len(n)} frames of {shortest.name} hashed alike"
              if not failures else "verifier_test: FAILED")
    for f in failures:
        print("  " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
