// Prints, for each HTML file named on the command line, one JSON line with
// what parse5 found and where: start tags with their attributes, end tags,
// comments and the doctype, as UTF-16 offsets into the file's text.
// Scripting is off, so <noscript> holds markup as the tokenizer under test
// assumes. Debian installs parse5 in /usr/share/nodejs: run with NODE_PATH.
'use strict';
const { readFileSync } = require('node:fs');
const { parse } = require('parse5');

function walk(node, out) {
    const location = node.sourceCodeLocation;
    if (node.nodeName === '#comment' && location) {
        out.comments.push([location.startOffset, location.endOffset]);
    } else if (node.nodeName === '#documentType' && location) {
        out.doctypes.push([location.startOffset, location.endOffset]);
    } else if (node.tagName && location) {
        if (location.startTag) {
            const attributes = Object.entries(location.startTag.attrs || {})
                .map(([name, at]) => [name, at.startOffset, at.endOffset]);
            out.startTags.push([location.startTag.startOffset, location.startTag.endOffset, node.tagName, attributes]);
        }
        if (location.endTag)
            out.endTags.push([location.endTag.startOffset, location.endTag.endOffset]);
    }
    for (const child of node.childNodes || [])
        walk(child, out);
    if (node.content)
        walk(node.content, out);
}

for (const file of process.argv.slice(2)) {
    const out = { file, startTags: [], endTags: [], comments: [], doctypes: [] };
    const document = parse(readFileSync(file, 'utf8'), { sourceCodeLocationInfo: true, scriptingEnabled: false });
    walk(document, out);
    process.stdout.write(JSON.stringify(out) + '\n');
}
