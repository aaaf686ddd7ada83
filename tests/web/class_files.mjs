// A class's files as the children's devices write them (card/card_file.h, version 3): one card
// file a child with the class number, the name (kanji for most, kana for some) and its reading,
// and checks that could have been done; and a .zip of them as a drive's folder download gives it.
// The class's children and their passes are the test's own statement, so what the class view
// shows of them is checked against what was written here, not against the core.

import { deflateRawSync, crc32 } from 'node:zlib';

const Surnames = [['佐藤', 'さとう'], ['鈴木', 'すずき'], ['高橋', 'たかはし'], ['田中', 'たなか'], ['伊藤', 'いとう'],
    ['渡辺', 'わたなべ'], ['山本', 'やまもと'], ['中村', 'なかむら'], ['小林', 'こばやし'], ['加藤', 'かとう']];
const Given = [['花子', 'はなこ'], ['太郎', 'たろう'], ['ゆい', ''], ['陽翔', 'はると']];

export const Orders = ['ascending', 'descending', 'shuffled'];
export const Day = 86400000;

// An id of the card's file (32 hex digits).
export const hex = (n) => n.toString(16).padStart(32, '0');
// A row's nine facts as the card's file writes them: 7x1 … 7x9.
export const rowFacts = (row) => Array.from({ length: 9 }, (_, i) => `${row}x${i + 1}`);

/**
 * The class: child i (1 to `count`) has number i, a name and its reading, and passes the first
 * `passes` of the 27 cells of rows 1 to 9 (more for the earlier numbers, so that sorting by stamps
 * moves them); `checksEach` checks in all (the passes, then failed tries of 1のだん), dated
 * before `now`.
 */
export function classOf(count = 40, { checksEach = 12, now = Date.now() } = {}) {
    const children = [];
    for (let i = 1; i <= count; ++i) {
        const [surname, surnameReading] = Surnames[(i - 1) % Surnames.length];
        const [given, givenReading] = Given[Math.floor((i - 1) / Surnames.length) % Given.length];
        const name = `${surname}${given}`;
        const reading = givenReading ? `${surnameReading}\u3000${givenReading}` : '';
        const passes = Math.min(27, (count - i) % 28);
        children.push({ number: i, name, reading, passes, id: hex(0xc1a5500 + i), checksEach, now });
    }
    return children;
}

/** The child's card file, as its device exports it. */
export function childFile(child) {
    const start = child.now - 30 * Day;
    const checks = [];
    const add = (row, order, durationMs, missed) => {
        const at = start + checks.length * 60000;
        const facts = rowFacts(row);
        const asked = order === 'descending' ? [...facts].reverse() : order === 'shuffled' ? [...facts.slice(4), ...facts.slice(0, 4)] : facts;
        const date = new Date(at);
        checks.push({
            id: hex(child.number * 100000 + checks.length + 1), mode: 'listener', row, order, recordedAt: at, stamp: at,
            date: `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`,
            durationMs, targetTenths: order === 'ascending' ? 100 : order === 'descending' ? 120 : 150,
            asked: asked.join(' '), missed,
        });
    };
    for (let cell = 0; cell < child.passes; ++cell) add(Math.floor(cell / 3) + 1, Orders[cell % 3], 6000, '');
    // Tries that missed a fact: no stamp, and the fact にがて while no later pass of its row.
    while (checks.length < child.checksEach) add(9, 'ascending', 9000, `9x${(checks.length % 9) + 1}`);
    const entry = { id: child.id, name: child.name, named: start, number: child.number };
    if (child.reading) entry.reading = child.reading;
    return JSON.stringify({
        format: 'kuku-card', version: 3, removedChildren: [],
        children: [{ ...entry, removedChecks: [], checks }],
    });
}

/** The file's name as a drive's folder gives it. */
export const fileName = (child) => `${String(child.number).padStart(2, '0')}_${child.name}.json`;

/**
 * A .zip of the files, each deflated, as a drive's folder download makes it.
 * @param {{ name: string, bytes: Buffer }[]} files
 */
export function zipOf(files) {
    const locals = [];
    const centrals = [];
    let offset = 0;
    for (const { name, bytes } of files) {
        const nameBytes = Buffer.from(name, 'utf8');
        const packed = deflateRawSync(bytes);
        const crc = crc32(bytes);
        const local = Buffer.alloc(30);
        local.writeUInt32LE(0x04034b50, 0);
        local.writeUInt16LE(20, 4);
        local.writeUInt16LE(0x0800, 6); // the name in UTF-8
        local.writeUInt16LE(8, 8); // deflated
        local.writeUInt32LE(crc, 14);
        local.writeUInt32LE(packed.length, 18);
        local.writeUInt32LE(bytes.length, 22);
        local.writeUInt16LE(nameBytes.length, 26);
        locals.push(local, nameBytes, packed);
        const central = Buffer.alloc(46);
        central.writeUInt32LE(0x02014b50, 0);
        central.writeUInt16LE(20, 4);
        central.writeUInt16LE(20, 6);
        central.writeUInt16LE(0x0800, 8);
        central.writeUInt16LE(8, 10);
        central.writeUInt32LE(crc, 16);
        central.writeUInt32LE(packed.length, 20);
        central.writeUInt32LE(bytes.length, 24);
        central.writeUInt16LE(nameBytes.length, 28);
        central.writeUInt32LE(offset, 42);
        centrals.push(central, nameBytes);
        offset += local.length + nameBytes.length + packed.length;
    }
    const directory = Buffer.concat(centrals);
    const end = Buffer.alloc(22);
    end.writeUInt32LE(0x06054b50, 0);
    end.writeUInt16LE(files.length, 8);
    end.writeUInt16LE(files.length, 10);
    end.writeUInt32LE(directory.length, 12);
    end.writeUInt32LE(offset, 16);
    return Buffer.concat([...locals, directory, end]);
}

// The wide digits the card writes a number in.
export const wide = (n) => String(n).replace(/[0-9]/g, (d) => String.fromCharCode(0xff10 + Number(d)));
