// Runs the package's ES module as a browser would: in a realm without
// Node.js's globals (no process, no Buffer, no require), with only what
// pages have (WebAssembly, TextEncoder, TextDecoder, atob, crypto), and
// prints what a few calls give; then once more without crypto, as Node.js
// 18 has none; then on a main thread, which refuses to compile the module
// at once (as Chromium's does past a few kilobytes): a call before
// `await ready()` throws, and after it works. Needs --experimental-vm-modules.
//   node --experimental-vm-modules browser-realm.mjs <package dir>
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import vm from 'node:vm';

const source = readFileSync(join(process.argv[2], 'talvenor.mjs'), 'utf8');

async function load(globals, beforeReady = () => {}) {
  const context = vm.createContext(globals);
  const module = new vm.SourceTextModule(source, { context, identifier: 'talvenor.mjs' });
  await module.link(() => {
    throw new Error('the package imports nothing');
  });
  await module.evaluate();
  beforeReady(module.namespace);
  await module.namespace.ready();
  const noNode = vm.runInContext('typeof process === "undefined" && typeof Buffer === "undefined" && typeof require === "undefined"', context);
  return [noNode, module.namespace];
}

const page = { WebAssembly, TextEncoder, TextDecoder, atob };
const [noNode, { check, isValid, checkMany, generateId, generate, mask }] = await load({ ...page, crypto: globalThis.crypto });
const [, withoutCrypto] = await load(page);
const mainThread = {
  ...WebAssembly,
  Module() {
    throw new RangeError('WebAssembly.Module(): Buffer size is larger than 8MB, use WebAssembly.compile');
  },
  Instance() {
    throw new RangeError('WebAssembly.Instance(): disallowed on the main thread');
  },
  instantiate: WebAssembly.instantiate,
  RuntimeError: WebAssembly.RuntimeError,
};
let early;
const [, onMainThread] = await load({ ...page, WebAssembly: mainThread }, (namespace) => {
  try {
    namespace.isValid('A123456789');
    early = 'answered';
  } catch (error) {
    early = error.message;
  }
});
console.log(JSON.stringify([noNode, check('a123456788').reason, isValid('A123456789'), [...checkMany(['A123456789', ''])],
  isValid(generateId(7, 'male')), generate({ count: 2, seed: 7 }), mask('ID A123456789'),
  withoutCrypto.isValid(withoutCrypto.generateId(7, 'male')), withoutCrypto.generate({ count: 3 }).every(withoutCrypto.isValid),
  early, onMainThread.isValid('A123456789'), onMainThread.mask('x A123456789 '.repeat(400_000)).length]));
