// For each pair of files named on the command line (before, after), checks
// that acorn reads the same program from both once comments are ignored:
// the syntax trees must be equal without their positions. A "before" that
// acorn cannot read is counted as skipped. Prints one JSON line:
// {compared, skipped, failures: [file...]}.
// Debian installs acorn in /usr/share/nodejs: run with NODE_PATH.
'use strict';
const { readFileSync } = require('node:fs');
const acorn = require('acorn');

function tree(source, sourceType) {
    const ast = acorn.parse(source, { ecmaVersion: 'latest', sourceType, allowHashBang: true });
    return JSON.stringify(ast, (key, value) => (key === 'start' || key === 'end' ? undefined : value));
}

const result = { compared: 0, skipped: 0, failures: [] };
const files = process.argv.slice(2);
for (let i = 0; i + 1 < files.length; i += 2) {
    const sourceType = files[i].endsWith('.mjs') ? 'module' : 'script';
    let before;
    try {
        before = tree(readFileSync(files[i], 'utf8'), sourceType);
    } catch (e) {
        result.skipped++;
        continue;
    }
    let after = null;
    try {
        after = tree(readFileSync(files[i + 1], 'utf8'), sourceType);
    } catch (e) {
        after = 'unreadable: ' + e.message;
    }
    result.compared++;
    if (after !== before)
        result.failures.push(files[i + 1]);
}
process.stdout.write(JSON.stringify(result) + '\n');
