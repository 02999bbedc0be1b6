// Expands each line of the file named on the command line with the npm
// package emmet (tests/peers, installed by scripts/install-deps.sh) and prints
// one JSON line for each: {"text": …} or {"error": …}. Options as the editor
// expands: HTML, the indentation unit and line indentation given, no field
// markers. Each line is "FLAG<tab>abbreviation"; FLAG "r" marks a row the
// editor refuses, which is only checked to parse here: a repeat guard of one
// keeps a hostile repeat from running for seconds (emmet has no limit).
//
// Usage: node emmet-expand.js INDENT BASE_INDENT FILE   (NODE_PATH=tests/peers/node_modules)
'use strict';
const { readFileSync } = require('node:fs');
const expand = require('emmet').default;

const [indent, baseIndent, file] = process.argv.slice(2);
const lines = readFileSync(file, 'utf8').split('\n');
if (lines[lines.length - 1] === '')
    lines.pop();
for (const line of lines) {
    const tab = line.indexOf('\t');
    const refused = line.slice(0, tab) === 'r';
    const abbreviation = line.slice(tab + 1);
    let out;
    try {
        out = { text: expand(abbreviation, {
            maxRepeat: refused ? 1 : 20001,
            options: {
                'output.indent': indent,
                'output.baseIndent': baseIndent,
                'output.field': (index, placeholder) => placeholder,
            },
        }) };
    } catch (error) {
        out = { error: String(error.message).split('\n')[0] };
    }
    process.stdout.write(JSON.stringify(out) + '\n');
}
