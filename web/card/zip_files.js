// The card files inside a .zip, as a teacher gets a class's submissions from a drive's folder
// download, by the rules of the desktop's ui/zip_files.cpp: each .json entry becomes one file to
// collect (the core's Collect), named 「２くみ.zip／たろう.json」, folders and the entries macOS
// and file managers add (__MACOSX, dot files) left out. What may be unpacked is what the
// collection has left (the core's limits, handed in), the bytes counted as they come out of the
// decompressor, never as the .zip declares them, so that no small .zip unpacks without end; an
// entry past a limit, a broken entry and a .zip that cannot be read are handed on as unread
// files, so that the report has a line for them.
//
// fflate's streaming Unzip reads the entries as their local headers come; the input is pushed a
// little at a time, since deflate makes at most some 1,032 bytes of one, so that a bomb is
// caught within a few megabytes of the limit. The streaming reader checks no CRC: an entry
// damaged so that it still inflates comes out as other bytes, which the core then refuses as
// a broken file.

import { Unzip, UnzipInflate } from 'fflate';

/**
 * Why a file was not unpacked: the core's Unread (card/collection.h).
 * @typedef {'tooManyFiles' | 'tooManyBytes' | 'zipBroken' | 'entryBroken' | 'noCardFiles'} Unread
 */
/**
 * A file to collect: its name as the teacher knows it, its bytes, or why it was not unpacked.
 * @typedef {{ name: string, bytes: Uint8Array, unread: Unread | null }} NamedFile
 */
/**
 * What the collection has left to unpack, lessened here by what was unpacked; `fileBytes` is the
 * most one card file may be.
 * @typedef {{ files: number, bytes: number, fileBytes: number }} ZipAllowance
 */

// Between the .zip's name and an entry's, and between an entry's folders.
const Separator = '／';
const ChunkBytes = 4096;
const Empty = new Uint8Array(0);

/**
 * An entry's name when the .zip does not say it is UTF-8: UTF-8 all the same where it is valid;
 * otherwise Shift_JIS, which Windows' own zip writes on a Japanese computer; or else one
 * character a byte.
 * @param {Uint8Array} bytes
 * @returns {string}
 */
function entryName(bytes) {
    for (const label of ['utf-8', 'shift_jis']) {
        try {
            return new TextDecoder(label, { fatal: true }).decode(bytes);
        } catch {
            // not this encoding, or none the browser knows
        }
    }
    return Array.from(bytes, (byte) => String.fromCharCode(byte)).join('');
}

/**
 * Only the card files a teacher put there: not folders, not what macOS adds (__MACOSX/, ._x),
 * not hidden files, not other kinds of file.
 * @param {string} name
 */
function isCardFileEntry(name) {
    if (name === '' || name.endsWith('/')) return false;
    if (name.split('/').some((part) => part.startsWith('.') || part === '__MACOSX')) return false;
    return name.length > 5 && name.slice(-5).toLowerCase() === '.json';
}

/**
 * Whether the .zip ends as one does, with its end of central directory: a file cut short, or no
 * .zip at all, is refused whole, as libzip refuses it on the desktop.
 * @param {Uint8Array} bytes
 */
function hasEnd(bytes) {
    const earliest = Math.max(0, bytes.length - 22 - 0xffff);
    for (let at = bytes.length - 22; at >= earliest; --at) {
        if (bytes[at] === 0x50 && bytes[at + 1] === 0x4b && bytes[at + 2] === 5 && bytes[at + 3] === 6) {
            return true;
        }
    }
    return false;
}

/**
 * @param {Uint8Array[]} chunks
 * @param {number} size
 */
function joined(chunks, size) {
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
    }
    return bytes;
}

/**
 * The card files of a .zip.
 * @param {Uint8Array} bytes the .zip
 * @param {string} zipName its name as the teacher knows it: 「２くみ.zip」
 * @param {ZipAllowance} allowance what the collection has left; lessened by what is unpacked
 * @returns {NamedFile[]}
 */
export function zipFiles(bytes, zipName, allowance) {
    if (!hasEnd(bytes)) return [{ name: zipName, bytes: Empty, unread: 'zipBroken' }];
    /** @type {NamedFile[]} */
    const files = [];
    /** The entry being unpacked, until it is whole or given up. */
    let open = /** @type {NamedFile | null} */ (null);
    let stopped = false;

    const unzip = new Unzip();
    unzip.register(UnzipInflate);
    unzip.filenameDecoder = entryName;
    unzip.onfile = (file) => {
        if (stopped || !isCardFileEntry(file.name)) return;
        /** @type {NamedFile} */
        const named = {
            name: zipName + Separator + file.name.replaceAll('/', Separator),
            bytes: Empty,
            unread: null,
        };
        files.push(named);
        if (allowance.files === 0) {
            named.unread = 'tooManyFiles';
            stopped = true;
            return;
        }
        // A single file larger than a card file may be is read no further than shows it: the
        // collection refuses it for its size.
        const capped = allowance.bytes <= allowance.fileBytes;
        const most = capped ? allowance.bytes : allowance.fileBytes + 1;
        /** @type {Uint8Array[]} */
        const chunks = [];
        let size = 0;
        const finish = () => {
            named.bytes = joined(chunks, size);
            allowance.bytes -= size;
            allowance.files -= 1;
            open = null;
        };
        open = named;
        file.ondata = (error, data, final) => {
            if (open !== named) return;
            if (error) {
                named.unread = 'entryBroken';
                allowance.bytes -= size;
                open = null;
                return;
            }
            if (data.length > most - size) {
                if (capped) {
                    named.unread = 'tooManyBytes';
                    allowance.bytes = 0;
                    open = null;
                    stopped = true;
                    return;
                }
                chunks.push(data.subarray(0, most - size));
                size = most;
                finish();
                return;
            }
            chunks.push(data);
            size += data.length;
            if (final) finish();
        };
        file.start();
    };

    try {
        for (let at = 0; at < bytes.length && !stopped; at += ChunkBytes) {
            unzip.push(bytes.subarray(at, at + ChunkBytes), at + ChunkBytes >= bytes.length);
        }
    } catch {
        // The stream ended inside an entry, or an entry's header made no sense: what was whole
        // stays, the entry being read is broken.
    }
    if (open) {
        /** @type {NamedFile} */ (open).unread = 'entryBroken';
    }
    // A .zip of something else still has its line, so that the teacher sees it was looked into.
    if (files.length === 0) return [{ name: zipName, bytes: Empty, unread: 'noCardFiles' }];
    return files;
}
