#!/usr/bin/env python3
"""A scripted language server for the client's tests.

It answers initialize and shutdown, keeps the documents it is sent (applying
incremental changes the way the protocol counts positions), and acts on
test/* requests: echo, publish the diagnostics given, never answer, garbage framing, invalid JSON, a huge
answer, an unknown request of its own, a crash. With "crash-at-start" as its
argument it exits at once."""
import json
import sys
import time

out = sys.stdout.buffer
docs = {}


def write_raw(data):
    out.write(data)
    out.flush()


def frame(obj):
    body = json.dumps(obj).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def send(obj):
    write_raw(frame(obj))


def line_starts(text):
    starts = [0]
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\r" and i + 1 < len(text) and text[i + 1] == "\n":
            i += 1
        if c in "\r\n":
            starts.append(i + 1)
        i += 1
    return starts


def to_units(text):
    # Positions count UTF-16 units: work on a list of units.
    data = text.encode("utf-16-le")
    return [data[i:i + 2].decode("utf-16-le", "surrogatepass") for i in range(0, len(data), 2)]


def apply(units, change):
    if "range" not in change:
        return to_units(change["text"])
    text = "".join(units)
    starts = line_starts(units)

    def index(pos):
        # As real servers do: a character past the line's end means its end,
        # before the line break.
        line = pos["line"]
        if line >= len(starts):
            return len(units)
        end = starts[line + 1] if line + 1 < len(starts) else len(units)
        while end > starts[line] and units[end - 1] in ("\r", "\n"):
            end -= 1
        return min(starts[line] + pos["character"], end)

    a = index(change["range"]["start"])
    b = index(change["range"]["end"])
    return units[:a] + to_units(change["text"]) + units[b:]


def span(line, start, end):
    return {"start": {"line": line, "character": start}, "end": {"line": line, "character": end}}


def read_message(stdin):
    length = None
    while True:
        line = stdin.readline()
        if not line:
            return None
        line = line.strip()
        if not line:
            break
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    return json.loads(stdin.read(length))


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "crash-at-start":
        sys.exit(3)
    stdin = sys.stdin.buffer
    while True:
        msg = read_message(stdin)
        if msg is None:
            return
        method = msg.get("method")
        mid = msg.get("id")
        params = msg.get("params")
        if method == "initialize":
            send({"jsonrpc": "2.0", "id": mid, "result": {
                "capabilities": {"textDocumentSync": 2,
                                 "signatureHelpProvider": {"triggerCharacters": ["(", ","]},
                                 "documentSymbolProvider": True},
                "serverInfo": {"name": "fake", "version": "1.0"},
                "rootUri": params.get("rootUri")}})
        elif method == "shutdown":
            send({"jsonrpc": "2.0", "id": mid, "result": None})
        elif method == "exit":
            sys.exit(0)
        elif method == "textDocument/didOpen":
            d = params["textDocument"]
            docs[d["uri"]] = to_units(d["text"])
            send({"jsonrpc": "2.0", "method": "textDocument/publishDiagnostics", "params": {
                "uri": d["uri"], "diagnostics": [{"range": span(0, 1, 2), "severity": 2, "message": "opened"}]}})
        elif method == "textDocument/didChange":
            uri = params["textDocument"]["uri"]
            for change in params["contentChanges"]:
                docs[uri] = apply(docs[uri], change)
        elif method == "textDocument/didClose":
            docs.pop(params["textDocument"]["uri"], None)
        elif method == "$/cancelRequest":
            send({"jsonrpc": "2.0", "method": "test/cancelled", "params": params})
        elif method == "test/echo":
            received = time.monotonic_ns()
            send({"jsonrpc": "2.0", "id": mid, "result": {"params": params, "received": received,
                                                           "sent": time.monotonic_ns()}})
        elif method == "test/text":
            units = docs.get(params["uri"])
            send({"jsonrpc": "2.0", "id": mid,
                  "result": None if units is None else "".join(units).encode("utf-16-le", "surrogatepass").decode("utf-16-le")})
        elif method == "test/slow":
            pass
        elif method == "test/garbage":
            # Noise, a header without a length, then the answer split in two
            # writes together with a notification.
            write_raw(b"garbage\r\n\r\n")
            write_raw(b"Content-Type: text/plain\r\n\r\n{}")
            whole = frame({"jsonrpc": "2.0", "id": mid, "result": "after garbage"}) + \
                frame({"jsonrpc": "2.0", "method": "test/note", "params": 1})
            write_raw(whole[:7])
            write_raw(whole[7:])
        elif method == "test/invalidJson":
            write_raw(b"Content-Length: 9\r\n\r\n{not json")
            send({"jsonrpc": "2.0", "id": 999999, "result": None})
            send({"jsonrpc": "2.0", "id": mid, "result": "after invalid"})
        elif method == "test/huge":
            send({"jsonrpc": "2.0", "id": mid, "result": "x" * params["size"]})
        elif method == "test/unknownRequest":
            send({"jsonrpc": "2.0", "id": "s1", "method": "test/unknown", "params": {}})
            answer = read_message(stdin)
            send({"jsonrpc": "2.0", "id": mid, "result": answer})
        elif method == "textDocument/completion":
            send({"jsonrpc": "2.0", "id": mid, "result": {"isIncomplete": False, "items": [
                {"label": "fakeItem", "insertText": "fakeItem()"}, {"label": "other"}]}})
        elif method == "textDocument/signatureHelp":
            send({"jsonrpc": "2.0", "id": mid, "result": {"signatures": [
                {"label": "f(first, second)", "parameters": [{"label": "first"}, {"label": "second"}]}],
                "activeSignature": 0, "activeParameter": 1}})
        elif method == "textDocument/documentSymbol":
            # A class on line 2 with a method, and a variable, which Go to Symbol leaves out.
            send({"jsonrpc": "2.0", "id": mid, "result": [
                {"name": "Cart", "kind": 5, "range": span(1, 0, 9), "selectionRange": span(1, 0, 4),
                 "children": [{"name": "add", "kind": 6, "range": span(1, 5, 8), "selectionRange": span(1, 5, 8)}]},
                {"name": "total", "kind": 13, "range": span(0, 0, 5), "selectionRange": span(0, 0, 5)}]})
        elif method == "textDocument/definition":
            uri = params["textDocument"]["uri"]
            send({"jsonrpc": "2.0", "id": mid, "result": [{"uri": uri, "range": span(0, 0, 3)}]})
        elif method == "textDocument/references":
            uri = params["textDocument"]["uri"]
            send({"jsonrpc": "2.0", "id": mid,
                  "result": [{"uri": uri, "range": span(0, 0, 3)}, {"uri": uri, "range": span(1, 1, 4)}]})
        elif method == "textDocument/rename":
            # The first three characters of the first two lines, here and in
            # other.html beside the document.
            uri = params["textDocument"]["uri"]
            other = uri.rsplit("/", 1)[0] + "/other.html"
            name = params["newName"]
            edits = [{"range": span(1, 0, 3), "newText": name}, {"range": span(0, 0, 3), "newText": name}]
            send({"jsonrpc": "2.0", "id": mid, "result": {"changes": {uri: edits, other: edits}}})
        elif method in ("textDocument/formatting", "textDocument/rangeFormatting"):
            start = params["range"]["start"]["line"] if "range" in params else 0
            options = params["options"]
            level = " " * options["tabSize"] if options["insertSpaces"] else "\t"
            send({"jsonrpc": "2.0", "id": mid,
                  "result": [{"range": span(start, 0, 0), "newText": level}]})
        elif method == "test/logError":
            send({"jsonrpc": "2.0", "method": "window/logMessage", "params": {"type": 1, "message": "Broken\n  at x"}})
            send({"jsonrpc": "2.0", "method": "window/logMessage", "params": {"type": 4, "message": "chatter"}})
            send({"jsonrpc": "2.0", "id": mid, "result": None})
        elif method == "test/publish":
            send({"jsonrpc": "2.0", "method": "textDocument/publishDiagnostics", "params": params})
            send({"jsonrpc": "2.0", "id": mid, "result": None})
        elif method == "test/crash":
            sys.exit(5)
        elif mid is not None:
            send({"jsonrpc": "2.0", "id": mid, "error": {"code": -32601, "message": "unknown " + str(method)}})


main()
