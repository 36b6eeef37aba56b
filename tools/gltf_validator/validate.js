// Validates glTF and GLB files with the Khronos glTF validator.
//
//   node validate.js <file>...
//
// Prints one line per file, and the full list of issues for a file with errors. Exits with 1 when a
// file has errors or cannot be read (warnings and hints are printed but do not fail). Buffers and
// images a file names are read from beside it.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function validateFile(file) {
  const folder = path.dirname(path.resolve(file));
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    maxIssues: 200,
    externalResourceFunction: (uri) => new Promise((resolve, reject) => {
      fs.readFile(path.resolve(folder, decodeURIComponent(uri)), (error, data) => {
        if (error) {
          reject(error.toString());
        } else {
          resolve(new Uint8Array(data));
        }
      });
    }),
  });
  const counts = report.issues;
  console.log(`${file}: ${counts.numErrors} errors, ${counts.numWarnings} warnings, ` +
              `${counts.numInfos} infos, ${counts.numHints} hints`);
  const shown = counts.numErrors > 0 ? counts.messages : counts.messages.filter((m) => m.severity <= 1);
  for (const message of shown) {
    const kind = ['error', 'warning', 'info', 'hint'][message.severity] || 'issue';
    console.log(`  ${kind} ${message.code} at ${message.pointer || '-'}: ${message.message}`);
  }
  return counts.numErrors === 0;
}

async function main(files) {
  if (files.length === 0) {
    console.error('usage: node validate.js <file>...');
    return 2;
  }
  let allValid = true;
  for (const file of files) {
    try {
      allValid = (await validateFile(file)) && allValid;
    } catch (error) {
      console.log(`${file}: not validated: ${error}`);
      allValid = false;
    }
  }
  return allValid ? 0 : 1;
}

main(process.argv.slice(2)).then((status) => { process.exitCode = status; });
