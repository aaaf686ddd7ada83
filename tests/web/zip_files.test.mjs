// The page's reading of a .zip of card files (web/card/zip_files.js), under Node without a
// browser: the .json entries named after the .zip, the rest left out, names in UTF-8 and in
// Windows' Shift_JIS, the limits counted as bytes come out (a .zip bomb stops), data
// descriptors as a streaming writer leaves them, and broken .zip files and entries reported
// rather than read. The .zip files are made here with fflate.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Zip, ZipDeflate, zipSync, strToU8 } from 'fflate';
import { zipFiles } from '../../web/card/zip_files.js';

const MaxCollectedFiles = 400;
const MaxCollectedBytes = 256 * 1024 * 1024;
const MaxFileBytes = 64 * 1024 * 1024;

/** @param {Partial<{files: number, bytes: number, fileBytes: number}>} [left] */
function allowance(left = {}) {
    return { files: MaxCollectedFiles, bytes: MaxCollectedBytes, fileBytes: MaxFileBytes, ...left };
}

/** @param {string} name */
function cardFile(name) {
    return strToU8(`{"format":"kuku-card","version":2,"removedChildren":[],"children":[{"id":"00000000000000030000000000000001","name":"${name}","named":1800000000000,"removedChecks":[],"checks":[]}]}\n`);
}

const taro = cardFile('たろう');
const hanako = cardFile('はなこ');
const jiro = cardFile('じろう');

/** @param {import('../../web/card/zip_files.js').NamedFile[]} files */
const names = (files) => files.map((file) => file.name);

/**
 * Replaces every occurrence of `from` in the .zip's bytes by `to`, of the same length.
 * @param {Uint8Array} zip
 * @param {number[]} from
 * @param {number[]} to
 */
function patched(zip, from, to) {
    const out = zip.slice();
    let found = 0;
    for (let at = 0; at + from.length <= out.length; ++at) {
        if (from.every((byte, i) => out[at + i] === byte)) {
            out.set(to, at);
            ++found;
        }
    }
    assert.ok(found >= 2, 'the name in the local header and the central directory');
    return out;
}

test('the card files named after the .zip, the rest left out', () => {
    const made = zipSync({
        '２くみ/': new Uint8Array(0),
        '２くみ/たろう.json': taro,
        'はなこ.JSON': hanako,
        'abcdef.json': jiro,
        '__MACOSX/２くみ/._たろう.json': new Uint8Array([0, 5, 22, 7]),
        '.DS_Store': strToU8('x'),
        '２くみ/.たろう.json.swp': strToU8('x'),
        '２くみ/.hidden/はなこ.json': hanako,
        'メモ.txt': strToU8('せんせいへ'),
        json: strToU8('x'),
    }, { level: 9 });
    // 「じろう」 in Shift_JIS, unflagged, as Windows' own zip writes it on a Japanese computer.
    const zip = patched(made, [...strToU8('abcdef')], [0x82, 0xb6, 0x82, 0xeb, 0x82, 0xa4]);
    const left = allowance();
    const files = zipFiles(zip, '２ねん１くみ.zip', left);
    assert.deepEqual(names(files), [
        '２ねん１くみ.zip／２くみ／たろう.json',
        '２ねん１くみ.zip／はなこ.JSON',
        '２ねん１くみ.zip／じろう.json',
    ]);
    assert.deepEqual(files.map((file) => file.bytes), [taro, hanako, jiro]);
    assert.ok(files.every((file) => file.unread === null));
    assert.equal(left.files, MaxCollectedFiles - 3);
    assert.equal(left.bytes, MaxCollectedBytes - taro.length - hanako.length - jiro.length);
});

test('entries with data descriptors, as a streaming writer leaves them', () => {
    /** @type {Uint8Array[]} */
    const parts = [];
    const zip = new Zip((error, data) => {
        assert.equal(error, null);
        parts.push(data);
    });
    for (const [name, bytes] of /** @type {[string, Uint8Array][]} */ ([['a.json', taro], ['b.json', hanako]])) {
        const entry = new ZipDeflate(name, { level: 6 });
        zip.add(entry);
        entry.push(bytes, true);
    }
    zip.end();
    const whole = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    parts.reduce((at, part) => (whole.set(part, at), at + part.length), 0);
    const files = zipFiles(whole, 'z.zip', allowance());
    assert.deepEqual(names(files), ['z.zip／a.json', 'z.zip／b.json']);
    assert.deepEqual(files.map((file) => file.bytes), [taro, hanako]);
});

test('past the files allowed, the rest is one unread line', () => {
    const zip = zipSync({ 'a.json': taro, 'b.json': hanako, 'c.json': jiro });
    const left = allowance({ files: 2 });
    const files = zipFiles(zip, 'z.zip', left);
    assert.deepEqual(names(files), ['z.zip／a.json', 'z.zip／b.json', 'z.zip／c.json']);
    assert.deepEqual(files.map((file) => file.unread), [null, null, 'tooManyFiles']);
    assert.equal(files[2].bytes.length, 0);
    assert.equal(left.files, 0);
    assert.deepEqual(zipFiles(zip, 'y.zip', left).map((file) => file.unread), ['tooManyFiles']);
});

test('a bomb stops where the bytes run out, whatever size it declares', () => {
    const bomb = zipSync({ 'a.json': taro, 'bomb.json': new Uint8Array(20 * 1024 * 1024), 'b.json': hanako }, { level: 9 });
    assert.ok(bomb.length < 100_000, `${bomb.length} bytes`);
    const left = allowance({ bytes: 1024 * 1024 });
    const files = zipFiles(bomb, 'z.zip', left);
    assert.deepEqual(names(files), ['z.zip／a.json', 'z.zip／bomb.json']);
    assert.deepEqual(files[0].bytes, taro);
    assert.equal(files[1].unread, 'tooManyBytes');
    assert.equal(files[1].bytes.length, 0);
    assert.equal(left.bytes, 0);

    // The declared size made small, in the local header and the central directory alike.
    const liar = bomb.slice();
    const view = new DataView(liar.buffer);
    const name = [...strToU8('bomb.json')];
    for (let at = 0; at + 4 <= liar.length; ++at) {
        if (!name.every((byte, i) => liar[at + i] === byte)) continue;
        const central = view.getUint32(at - 46, true) === 0x02014b50;
        const local = view.getUint32(at - 30, true) === 0x04034b50;
        assert.ok(central || local);
        view.setUint32(at - (central ? 22 : 8), 100, true);
    }
    const lied = zipFiles(liar, 'z.zip', allowance({ bytes: 1024 * 1024 }));
    assert.ok(['tooManyBytes', 'entryBroken'].includes(lied[1].unread ?? ''), String(lied[1].unread));
    assert.ok(lied.every((file) => file.bytes.length <= 1024 * 1024));
});

test('an entry larger than a card file is unpacked no further than shows it', () => {
    const zip = zipSync({ 'big.json': new Uint8Array(50_000).fill(32), 'a.json': taro });
    const left = allowance({ fileBytes: 10_000 });
    const files = zipFiles(zip, 'z.zip', left);
    assert.deepEqual(files.map((file) => [file.bytes.length, file.unread]), [[10_001, null], [taro.length, null]]);
    assert.equal(left.bytes, MaxCollectedBytes - 10_001 - taro.length);
});

test('a broken .zip is one unread line', () => {
    const zip = zipSync({ 'a.json': taro, 'b.json': hanako });
    const cases = {
        empty: new Uint8Array(0),
        'not a zip': strToU8('PK\x03\x04 but nothing after it'),
        'a card file': taro,
        'cut short': zip.subarray(0, zip.length >> 1),
        'its end cut off': zip.subarray(0, zip.length - 10),
    };
    for (const [name, bytes] of Object.entries(cases)) {
        const left = allowance();
        const files = zipFiles(bytes, '２くみ.zip', left);
        assert.deepEqual(files, [{ name: '２くみ.zip', bytes: new Uint8Array(0), unread: 'zipBroken' }], name);
        assert.equal(left.files, MaxCollectedFiles, name);
    }
});

test('a .zip without card files has its line', () => {
    const zip = zipSync({ 'メモ.txt': strToU8('せんせいへ'), 'しゃしん/': new Uint8Array(0) });
    assert.deepEqual(zipFiles(zip, '２くみ.zip', allowance()),
        [{ name: '２くみ.zip', bytes: new Uint8Array(0), unread: 'noCardFiles' }]);
});

test('a broken entry is reported and the others read', () => {
    const zip = zipSync({ 'a.json': taro, 'b.json': hanako }, { level: 9 });
    const view = new DataView(zip.buffer, zip.byteOffset);
    assert.equal(view.getUint32(0, true), 0x04034b50);
    // a.json's first deflate block made one of the reserved type, which no inflater takes.
    const data = 30 + view.getUint16(26, true) + view.getUint16(28, true);
    const broken = zip.slice();
    broken[data] = 0x07;
    const files = zipFiles(broken, 'z.zip', allowance());
    assert.deepEqual(files.map((file) => [file.name, file.unread]), [['z.zip／a.json', 'entryBroken'], ['z.zip／b.json', null]]);
    assert.equal(files[0].bytes.length, 0);
    assert.deepEqual(files[1].bytes, hanako);
});
