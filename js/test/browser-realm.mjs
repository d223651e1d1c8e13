// Runs the package's ES module as a browser would: in a realm without
// Node.js's globals (no process, no Buffer, no require), with only what
// pages have (WebAssembly, TextEncoder, TextDecoder, atob, crypto), and
// prints what a few calls give; then once more without crypto, as Node.js
// 18 has none. Needs --experimental-vm-modules.
//   node --experimental-vm-modules browser-realm.mjs <package dir>
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import vm from 'node:vm';

const source = readFileSync(join(process.argv[2], 'talvenor.mjs'), 'utf8');

async function load(globals) {
  const context = vm.createContext(globals);
  const module = new vm.SourceTextModule(source, { context, identifier: 'talvenor.mjs' });
  await module.link(() => {
    throw new Error('the package imports nothing');
  });
  await module.evaluate();
  await module.namespace.ready;
  const noNode = vm.runInContext('typeof process === "undefined" && typeof Buffer === "undefined" && typeof require === "undefined"', context);
  return [noNode, module.namespace];
}

const page = { WebAssembly, TextEncoder, TextDecoder, atob };
const [noNode, { check, isValid, checkMany, generateId, generate, mask }] = await load({ ...page, crypto: globalThis.crypto });
const [, withoutCrypto] = await load(page);
console.log(JSON.stringify([noNode, check('a123456788').reason, isValid('A123456789'), [...checkMany(['A123456789', ''])],
  isValid(generateId(7, 'male')), generate({ count: 2, seed: 7 }), mask('ID A123456789'),
  withoutCrypto.isValid(withoutCrypto.generateId(7, 'male')), withoutCrypto.generate({ count: 3 }).every(withoutCrypto.isValid)]));
