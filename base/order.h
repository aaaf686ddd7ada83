#pragma once

namespace kuku {

// The order of a row's facts: the multipliers up (×1 first), down (×9 first), or shuffled. The
// drill's window names them のぼり九九, くだり九九 and バラ九九 (its rows always go up, and バラ
// shuffles every chosen fact together); the card's cells あがり, さがり and バラ.
enum class Order { Ascending, Descending, Shuffled };

} // namespace kuku
