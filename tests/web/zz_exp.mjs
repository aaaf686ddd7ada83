import { launch, Engines } from './engines.mjs';
import { startServer } from './support.mjs';
import { execFileSync } from 'node:child_process';
const server = await startServer('/tmp/sheet/exp');
for (const engine of (process.env.E ?? 'chromium,firefox').split(',')) {
    const browser = await launch(engine);
    try {
        await browser.open(server.url + '/index.html');
        await browser.evaluate(() => { window.print = () => window.log.push('print'); });
        await browser.click('#b');
        await new Promise((r) => setTimeout(r, 1000));
        console.log(engine, 'after click', await browser.evaluate(() => window.log.join(',')));
        await browser.printPdf(`/tmp/sheet/exp/${engine}.pdf`);
        console.log(engine, 'after pdf', await browser.evaluate(() => window.log.join(',')));
        console.log(execFileSync('pdfinfo', [`/tmp/sheet/exp/${engine}.pdf`]).toString().split('\n').filter((l) => /Pages|Page size/.test(l)).join(' | '));
    } catch (e) { console.log(engine, 'error', e.message); }
    await browser.close();
}
server.close?.();
process.exit(0);
