// The stage's geometry: where the window goes on the screen, at what scale, and, on a landscape
// screen, where the stage beside it goes and how large its texts are drawn.

// The stage: on a screen much wider than the window's shape, the question, ＝, the answer and the
// reading line leave the window for the room beside it, drawn as large as that room allows, and
// the window keeps only the controls (and its top-right corner). A landscape screen is one more
// than StageRatio times as wide as the window scaled to its height; the stage then takes at least
// StageShare of the screen's width and never less than MinStageWidth, and the window never goes
// below scale 1 (on a screen too low for that, the window stays whole and scales down as before).
const StageRatio = 1.3;
const StageShare = 0.45;
const MinStageWidth = 300;
// The stage's texts in ems of their font: the question or the answer ("９×９") beside the ＝
// column, two rows of them, and the longest reading line ("ろくろく", U+3000, "さんじゅうろく": 12
// characters) with a little room to spare.
const EqualsColumn = 1.25;
const ResultWidth = 3.2;
const RowHeight = 1.45;
const ReadingGap = 0.3;
const ReadingEms = 12.4;
const ReadingHeight = 1.5;

// One uniform scale for the window, as large as fits, the window centred in what is left over;
// or, on a landscape screen, the window at the right-hand side and the stage left of it. The room
// is the root's box, the screen's layout viewport: the body, which clips the window, is as large,
// and a pinch zoom does not change it (where innerWidth may follow the zoom, Safari's does).
/** @param {HTMLElement} form the window, #main-window */
export function fitToScreen(form) {
    const width = document.documentElement.clientWidth;
    const height = document.documentElement.clientHeight;
    // The window's size as the form lays it out, before any scaling (a transform changes no
    // offset size); read in the same layout as the screen's.
    const windowWidth = form.offsetWidth;
    const windowHeight = form.offsetHeight;
    const stageScale = Math.min(height / windowHeight,
        (width - Math.max(MinStageWidth, StageShare * width)) / windowWidth);
    const onStage = width > StageRatio * windowWidth * height / windowHeight && stageScale >= 1;
    document.body.classList.toggle('stage', onStage);
    const scale = onStage ? stageScale : Math.min(width / windowWidth, height / windowHeight);
    const left = onStage ? Math.floor(width - windowWidth * scale)
        : Math.max(0, Math.floor((width - windowWidth * scale) / 2));
    const top = Math.max(0, Math.floor((height - windowHeight * scale) / 2));
    form.style.transform = `translate(${left}px, ${top}px) scale(${scale})`;
    if (!onStage) return;

    // The stage in page pixels, then in the window's coordinates, which its texts are placed in.
    const margin = Math.round(0.06 * Math.min(left, height));
    const stageWidth = left - 2 * margin;
    const stageHeight = height - 2 * margin;
    let reading = stageWidth / ReadingEms;
    const font = Math.min(stageWidth / (EqualsColumn + ResultWidth),
        (stageHeight - ReadingHeight * reading) / (2 * RowHeight + ReadingGap));
    reading = Math.min(reading, 0.6 * font);
    const blockHeight = (2 * RowHeight + ReadingGap) * font + ReadingHeight * reading;
    const x = margin;
    const y = margin + (stageHeight - blockHeight) / 2;
    const stage = document.body.style;
    stage.setProperty('--stage-x', `${(x - left) / scale}px`);
    stage.setProperty('--stage-y', `${(y - top) / scale}px`);
    stage.setProperty('--stage-width', `${stageWidth / scale}px`);
    stage.setProperty('--stage-font', `${font / scale}px`);
    stage.setProperty('--reading-font', `${reading / scale}px`);
}
