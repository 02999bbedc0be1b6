// Times the npm package emmet (tests/peers) on the abbreviations given: the
// median of 25 runs of each, in milliseconds, after 5 to warm up.
// Usage: NODE_PATH=tests/peers/node_modules node emmet-timing.js ABBREVIATION...
'use strict';
const expand = require('emmet').default;
for (const abbreviation of process.argv.slice(2)) {
    const times = [];
    for (let i = 0; i < 30; ++i) {
        const start = process.hrtime.bigint();
        expand(abbreviation);
        if (i >= 5)
            times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    times.sort((a, b) => a - b);
    console.log(`${abbreviation}\t${times[Math.floor(times.length / 2)].toFixed(3)} ms`);
}
