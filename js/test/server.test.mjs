// The package as a long-running server uses it: refusals of any size and
// any number leave the module as it was, and a big call's memory is given
// back. The module's memory is watched through the instances the package
// makes (WebAssembly.Instance, wrapped before the package is loaded).
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { packageDir } from './package.mjs';

const instances = [];
const Instance = WebAssembly.Instance;
WebAssembly.Instance = function (module, imports) {
  const instance = new Instance(module, imports);
  instances.push(instance);
  return instance;
};
const talvenor = await import(`${pathToFileURL(join(packageDir, 'talvenor.mjs')).href}?server`);
const memorySize = () => instances.at(-1).exports.memory.buffer.byteLength;

test('a text past the limit is refused before the module takes memory, and the next call works', () => {
  // checkMany's room, made at its first call.
  talvenor.checkMany(['A123456789']);
  const before = memorySize();
  // 460 Mi characters once took the module's memory past 2 GiB, where
  // addresses read as negative numbers broke every later call.
  const huge = 'A'.repeat(460 * 2 ** 20);
  const refusals = [
    [() => talvenor.mask(huge), /^RangeError: talvenor: mask: a text of 482344960 characters is longer than the 134217728/],
    [() => talvenor.scan(huge), /^RangeError: talvenor: scan: a text of 482344960/],
    [() => talvenor.check(huge), /^RangeError: talvenor: check: /],
    [() => talvenor.isValid(huge), /^RangeError: talvenor: isValid: /],
    [() => talvenor.normalise(huge), /^RangeError: talvenor: normalise: /],
    [() => talvenor.checkMany(['A123456789', huge]), /^RangeError: talvenor: checkMany: the text at index 1 has 482344960 characters/],
  ];
  for (const [call, message] of refusals) {
    assert.throws(call, message);
    assert.equal(memorySize(), before);
    assert.equal(talvenor.check('A123456789').valid, true);
    assert.equal(talvenor.mask('x A123456789'), 'x A12****789');
  }
});

test('a million refused calls leave the module\'s memory as it was', () => {
  const unique = { count: 20_000_000, place: 'A', gender: 'male', unique: true, kind: 'resident-old', category: 'foreign' };
  const refusals = [
    () => talvenor.generate({ count: 1, kind: 'Resident' }),
    () => talvenor.generate({ count: 1, place: '火星' }),
    () => talvenor.generate({ count: '1x' }),
    () => talvenor.generate({ count: 1, seed: 7, invalid: 2 }),
    () => talvenor.mask('A123456789', { keep: '5,5' }),
    () => talvenor.generateId(26, 'female'),
    () => talvenor.generateId(0, 'other'),
  ];
  const refuseAll = (times) => {
    for (let i = 0; i < times; ++i) {
      for (const call of refusals) assert.throws(call, RangeError);
    }
  };
  refuseAll(1000);
  for (let i = 0; i < 10; ++i) assert.throws(() => talvenor.generate(unique), RangeError);
  const before = memorySize();
  refuseAll(Math.ceil(1_000_000 / refusals.length));
  assert.equal(memorySize(), before);
  // The costliest refusal: about 60 KB a time before it was freed.
  for (let i = 0; i < 5000; ++i) assert.throws(() => talvenor.generate(unique), /allow 10000000 distinct numbers/);
  assert.equal(memorySize(), before);
  assert.deepEqual(talvenor.generate({ count: 2, seed: 7 }), ['J215250899', 'A173868499']);
});

test('the memory a big call takes is given back', () => {
  // About 5 MB of text, which takes the module past 100 MB to scan.
  const text = '客戶 A123456789 來電\n'.repeat(300_000);
  const small = 4 * 2 ** 20;
  assert.equal(talvenor.scan(text).length, 300_000);
  assert.ok(memorySize() < small, String(memorySize()));
  assert.equal(talvenor.mask(text).length, text.length);
  assert.ok(memorySize() < small, String(memorySize()));
  // Not while an iterator holds a batch in the module.
  const numbers = talvenor.generateIter({ count: 10, seed: 7 });
  assert.equal(numbers.next().value, 'J215250899');
  talvenor.mask(text);
  assert.ok(memorySize() > small);
  assert.deepEqual([...numbers], talvenor.generate({ count: 10, seed: 7 }).slice(1));
  talvenor.mask(text);
  assert.ok(memorySize() < small, String(memorySize()));
  assert.equal(talvenor.check('a123456789').id, 'A123456789');
});
