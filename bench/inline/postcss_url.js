// PostCSS's url plugin inlining one stylesheet, as a build runs it: node inline/postcss_url.js
// IN OUT MAX-KIB [ROUNDS]. Writes the first round's output to OUT and prints, as JSON, the time
// of the first round and the median of the later ones (the plugin warm, its files in memory).
'use strict';
const fs = require('fs');
const postcss = require('postcss');
const url = require('postcss-url');

async function main() {
  const [input, output, maxKib, rounds = '1'] = process.argv.slice(2);
  const times = [];
  let first = null;
  for (let i = 0; i < Number(rounds); ++i) {
    const t0 = process.hrtime.bigint();
    const css = fs.readFileSync(input, 'utf8');
    const result = await postcss([url({url: 'inline', maxSize: Number(maxKib)})])
                       .process(css, {from: input, to: output});
    if (first === null) {
      fs.writeFileSync(output, result.css);
      first = result.css;
    }
    times.push(Number(process.hrtime.bigint() - t0) / 1e6);
  }
  const later = times.slice(1).sort((a, b) => a - b);
  console.log(JSON.stringify(
      {first_ms: times[0], warm_ms: later.length ? later[later.length >> 1] : null}));
}
main();
