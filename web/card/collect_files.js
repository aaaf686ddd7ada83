// The files a teacher collects (class-import, or dropped on the card or the class view), read for
// the card's core: each card file as its bytes, and each .zip (a drive's folder download, a
// class's submissions) opened into the files inside it by zip_files.js. Whether a file is taken,
// and what the report says of it, is the core's (card/collection.h); only the reading is here,
// within the collection's limits, which a file past them is handed on without being read.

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
 * @param {{ files: number, bytes: number, fileBytes: number }} limits what one collection takes:
 * files, bytes unpacked, and the most bytes of one card file
 * @returns {Promise<NamedFile[]>}
 */
export async function filesToCollect(files, limits) {
    const allowance = { ...limits };
    /** @type {NamedFile[]} */
    const named = [];
    for (const file of files) {
        if (allowance.files <= 0 || allowance.bytes <= 0) {
            named.push({ name: file.name, bytes: new Uint8Array(), unread: allowance.files <= 0 ? 'tooManyFiles' : 'tooManyBytes' });
            continue;
        }
        try {
            const head = new Uint8Array(await file.slice(0, 4).arrayBuffer());
            if (isZip(head)) {
                named.push(...zipFiles(new Uint8Array(await file.arrayBuffer()), file.name, allowance));
                continue;
            }
            const bytes = new Uint8Array(await file.slice(0, Math.min(allowance.fileBytes + 1, allowance.bytes)).arrayBuffer());
            allowance.files -= 1;
            allowance.bytes -= bytes.length;
            named.push({ name: file.name, bytes, unread: null });
        } catch {
            named.push({ name: file.name, bytes: new Uint8Array(), unread: null });
        }
    }
    return named;
}
