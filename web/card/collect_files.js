// The files a teacher collects (class-import, or dropped on the card or the class view), read for
// the card's core: each card file as its bytes, and each .zip (a drive's folder download, a
// class's submissions) opened into the files inside it by zip_files.js. Whether a file is taken,
// and what the report says of it, is the core's (card/collection.h); only the reading is here.

import { zipFiles } from './zip_files.js';

/** @typedef {import('./kuku_card.js').NamedFile} NamedFile */

// A .zip starts with a local file's header, or (empty) with the end of its directory.
const ZipStarts = [[0x50, 0x4b, 0x03, 0x04], [0x50, 0x4b, 0x05, 0x06]];

/** @param {Uint8Array} head */
const isZip = (head) => ZipStarts.some((start) => start.every((byte, i) => head[i] === byte));

/**
 * The files as the core collects them, in the order given. A card file is read only as far as
 * the core takes one, and a byte more, so that one too large is said to be so without being read
 * whole; a file that cannot be read is handed on empty, and the core says it was not taken.
 * @param {File[]} files
 * @param {number} cap the most bytes one card file may have
 * @returns {Promise<NamedFile[]>}
 */
export async function filesToCollect(files, cap) {
    /** @type {NamedFile[]} */
    const named = [];
    for (const file of files) {
        try {
            const head = new Uint8Array(await file.slice(0, 4).arrayBuffer());
            if (isZip(head)) {
                named.push(...await zipFiles(file.name, new Uint8Array(await file.arrayBuffer())));
                continue;
            }
            named.push({ name: file.name, bytes: new Uint8Array(await file.slice(0, cap + 1).arrayBuffer()) });
        } catch {
            named.push({ name: file.name, bytes: new Uint8Array() });
        }
    }
    return named;
}
