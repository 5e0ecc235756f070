#!/usr/bin/env node
// Runs DOS commands headless in DOSBox-X (DOS 7.10 with long file names) under Node.js:
// the WebAssembly build of the npm package `emulators` (tests/dos/package.json), with no
// browser and no display. Host folders become drives (file times kept); after the
// commands, every file that DOS wrote or changed is copied back into its host folder.
//
//   node dosbox-x.mjs --drive c=DIR [--drive d=DIR] [--mount "d=-label FIXTURE"]
//        [--set dos.ver=5.0] [--timeout 60] -- "CALL C:\RUN.BAT"
//
// Exit status: 0 the commands ran to their end; 3 time-out; 4 the emulator crashed; 5
// DOSBox-X quit before the end (an EXIT among the commands); 1 bad arguments or no
// start. The files are copied back in the cases 0, 3 and 5. DOSBox-X's own error
// messages go to standard error, each once with its count.
//
// Two properties of js-dos under Node shape this runner:
// - js-dos lets the emulator yield to the event loop about every 24 ms and resumes it
//   from a timer; under Node such a resume fails at random inside DOS and BIOS services
//   (a "null function" or "unreachable" error). The runner drops every yield: the
//   emulator runs in one stretch, and the end and the time-out are noticed inside its
//   own calls (its console messages and its sleep requests), from where the results are
//   copied out and the process ends.
// - Files handed over in a bundle get the time of the run. The runner writes the drives
//   into the emulator's file system itself, with their times, before DOSBox-X starts.

import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

const HOME = "/home/web_user";   // the emulator's working folder, where the drives are made
const AUTOEXEC_LIMIT = 3500;     // DOSBox-X keeps [autoexec] in 4 KB; more stops it at start
const MESSAGE_LIMIT = 50;        // distinct DOSBox-X messages kept

const USAGE = `usage: node dosbox-x.mjs --drive L=DIR ... [options] [--] COMMAND ...
  --drive L=DIR       host folder made drive L: (c first; repeatable)
  --mount L=ARGS      more MOUNT arguments for drive L, e.g. "d=-label FIXTURE -size 512,8,2000,1000"
  --set SEC.KEY=VAL   a dosbox.conf setting, e.g. dos.lfn=false or "cpu.cycles=fixed 3000"
  --timeout SEC       give up after SEC seconds (default 60)
  --emulators DIR     the dist folder of the npm package emulators (default: installed
                      beside this script, or $ZAVL_EMULATORS)
`;

const DEFAULT_CONF = {
    dosbox: { machine: "svga_s3", memsize: "16", startbanner: "false", fastbioslogo: "true" },
    cpu: { core: "normal", cputype: "auto", cycles: "fixed 20000" },
    mixer: { nosound: "true" },
    sblaster: { sbtype: "none" },
    gus: { gus: "false" },
    speaker: { pcspeaker: "false", tandy: "off", disney: "false" },
    dos: { ver: "7.1", lfn: "true" },
    ipx: { ipx: "false" },
};

function parseArguments(argv) {
    const options = { drives: [], mounts: {}, sets: [], timeout: 60, emulators: null, commands: [] };
    const valueOf = (i) => {
        if (i + 1 >= argv.length) throw new Error(argv[i] + " needs a value");
        return argv[i + 1];
    };
    const letterAndValue = (option, text) => {
        const match = /^([a-zA-Z])=(.*)$/.exec(text);
        if (!match) throw new Error(option + " wants L=VALUE, not " + text);
        return [match[1].toLowerCase(), match[2]];
    };
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        if (a === "--") { options.commands.push(...argv.slice(i + 1)); break; }
        if (!a.startsWith("--")) { options.commands.push(a); continue; }
        const value = valueOf(i++);
        if (a === "--drive") {
            const [letter, dir] = letterAndValue(a, value);
            options.drives.push({ letter, dir: path.resolve(dir) });
        } else if (a === "--mount") {
            const [letter, args] = letterAndValue(a, value);
            options.mounts[letter] = args;
        } else if (a === "--set") {
            const match = /^([^.=]+)\.([^=]+)=(.*)$/.exec(value);
            if (!match) throw new Error("--set wants SECTION.KEY=VALUE, not " + value);
            options.sets.push([match[1].toLowerCase(), match[2].toLowerCase(), match[3]]);
        } else if (a === "--timeout") {
            options.timeout = Number(value);
            if (!(options.timeout > 0)) throw new Error("--timeout wants seconds");
        } else if (a === "--emulators") {
            options.emulators = value;
        } else {
            throw new Error("unknown option " + a);
        }
    }
    if (!options.drives.some((d) => d.letter === "c")) throw new Error("no --drive c=DIR");
    for (const d of options.drives) {
        if (!fs.statSync(d.dir, { throwIfNoEntry: false })?.isDirectory()) throw new Error("not a folder: " + d.dir);
    }
    return options;
}

function emulatorsDist(given) {
    const candidates = [given, process.env.ZAVL_EMULATORS];
    try {
        const require = createRequire(import.meta.url);
        candidates.push(path.dirname(require.resolve("emulators")));
    } catch {
        // not installed beside the script
    }
    for (const dir of candidates) {
        if (dir && fs.existsSync(path.join(dir, "emulators.js")) && fs.existsSync(path.join(dir, "wdosbox-x.wasm"))) {
            return path.resolve(dir);
        }
    }
    throw new Error("the npm package emulators is not installed: npm ci --prefix tests/dos");
}

function configurationText(options, autoexec) {
    const conf = structuredClone(DEFAULT_CONF);
    for (const [section, key, value] of options.sets) (conf[section] ??= {})[key] = value;
    let text = "";
    for (const [section, keys] of Object.entries(conf)) {
        text += `[${section}]\n`;
        for (const [key, value] of Object.entries(keys)) text += `${key}=${value}\n`;
    }
    return text + "[autoexec]\n" + autoexec.join("\n") + "\n";
}

// ---- drives: host folder to the emulator's file system and back -------------------------

function fillDrive(FS, hostDir, memDir) {
    FS.mkdirTree(memDir);
    const folders = [];
    const walk = (host, mem) => {
        for (const name of fs.readdirSync(host)) {
            const h = path.join(host, name), m = mem + "/" + name;
            const st = fs.statSync(h);
            if (st.isDirectory()) {
                FS.mkdir(m);
                walk(h, m);
                folders.push([m, st]);
            } else if (st.isFile()) {
                FS.writeFile(m, fs.readFileSync(h));
                FS.utime(m, st.atimeMs, st.mtimeMs);
            }
        }
    };
    walk(hostDir, memDir);
    // Writing into a folder changes its time: the folders' times go last, deepest first.
    for (const [m, st] of folders) FS.utime(m, st.atimeMs, st.mtimeMs);
}

// Files that DOS made or changed go back to the host folder, with their times.
function copyBack(FS, memDir, hostDir) {
    const walk = (mem, host) => {
        for (const name of FS.readdir(mem)) {
            if (name === "." || name === "..") continue;
            const m = mem + "/" + name, h = path.join(host, name);
            const st = FS.stat(m);
            if (FS.isDir(st.mode)) {
                fs.mkdirSync(h, { recursive: true });
                walk(m, h);
                continue;
            }
            const data = FS.readFile(m);
            const old = fs.existsSync(h) ? fs.readFileSync(h) : null;
            if (old && Buffer.compare(old, Buffer.from(data)) === 0) continue;
            fs.writeFileSync(h, data);
            fs.utimesSync(h, st.mtime, st.mtime);
        }
    };
    walk(memDir, hostDir);
}

// ---- the emulator -----------------------------------------------------------------------

// The module's sleep request (the import syncSleep) answered at once, after a check.
function dropYields(module, wasmFile, onSleep) {
    module.instantiateWasm = (imports, receive) => {
        let found = 0;
        for (const table of Object.values(imports)) {
            for (const [key, fn] of Object.entries(table)) {
                if (typeof fn !== "function" || fn.name !== "syncSleep") continue;
                table[key] = () => { onSleep(); return 0; };
                found++;
            }
        }
        if (found !== 1) throw new Error("the emulator's syncSleep import was not found");
        WebAssembly.instantiate(fs.readFileSync(wasmFile), imports).then((r) => receive(r.instance, r.module));
        return {};
    };
}

async function main() {
    let options;
    try {
        options = parseArguments(process.argv.slice(2));
    } catch (e) {
        process.stderr.write(e.message + "\n" + USAGE);
        process.exit(1);
    }
    process.env.TZ = "UTC";   // file times are shown as stored, in UTC
    const dist = emulatorsDist(options.emulators);
    createRequire(import.meta.url)(path.join(dist, "emulators.js"));
    const emulators = globalThis.emulators;
    emulators.pathPrefix = dist + "/";

    // The end of the commands: a marker written to NUL, which the console stream carries.
    const marker = "ZAVL-RUNNER-END-" + process.pid + "-" + Date.now();
    const autoexec = ["@echo off",
        ...options.drives.map((d) => `mount ${d.letter} drive_${d.letter} ${options.mounts[d.letter] ?? ""}`.trim()),
        "c:", ...options.commands, `echo ${marker} > NUL`];
    if (autoexec.join("\r\n").length > AUTOEXEC_LIMIT) {
        process.stderr.write("the commands do not fit DOSBox-X's autoexec: put them in a batch file\n");
        process.exit(1);
    }

    const deadline = Date.now() + options.timeout * 1000;
    const messages = new Map();
    let FS = null, seen = "", finished = false;

    const finish = (status, why) => {
        if (finished) return;
        finished = true;
        if (FS && status !== 4) {
            for (const d of options.drives) copyBack(FS, `${HOME}/drive_${d.letter}`, d.dir);
        }
        for (const [text, count] of messages) process.stderr.write(`DOSBox-X: ${text}${count > 1 ? ` (${count} times)` : ""}\n`);
        if (why) process.stderr.write(why + "\n");
        process.exit(status);
    };
    const checkTime = () => {
        if (Date.now() > deadline) finish(3, `time-out after ${options.timeout} s`);
    };
    const crash = (e) => finish(4, "the emulator crashed: " + String(e && e.stack || e).split("\n").slice(0, 6).join("\n"));
    process.on("uncaughtException", crash);
    process.on("unhandledRejection", crash);

    const module = {};
    let handler = null;
    const queued = [];
    module.postMessage = (name, props) => {
        checkTime();
        if (name === "ws-stdout") {
            seen = (seen + props.message).slice(-2 * marker.length);
            if (seen.includes(marker)) finish(0);
            return;
        }
        if (name === "ws-exit") finish(5, "DOSBox-X quit before the end of the commands");
        if (name === "ws-err" || name === "ws-warn") {
            const text = String(props.message).slice(0, 200);
            if (messages.has(text)) messages.set(text, messages.get(text) + 1);
            else if (messages.size < MESSAGE_LIMIT) messages.set(text, 1);
            return;
        }
        if (name === "ws-update-lines" || name === "ws-log" || name === "ws-sound-push") return;
        if (handler) handler(name, props); else queued.push([name, props]);
    };
    dropYields(module, path.join(dist, "wdosbox-x.wasm"), checkTime);

    // The transport of the command interface, as js-dos's own direct one, over this module.
    const transport = {
        sessionId: "zavl-" + process.pid,
        sendMessageToServer: (name, props) => {
            try {
                module.messageHandler({ data: { name, props } });
            } catch (e) {
                crash(e);
            }
        },
        initMessageHandler: (h) => {
            handler = h;
            for (const [name, props] of queued.splice(0)) h(name, props);
        },
        exit: () => {},
        net: null,
    };
    const wasm = await (await emulators.wasmModules()).dosboxx();
    await wasm.instantiate(module);
    FS = module.FS;
    for (const d of options.drives) fillDrive(FS, d.dir, `${HOME}/drive_${d.letter}`);
    module.callMain([transport.sessionId]);
    const dosboxConf = configurationText(options, autoexec);
    await emulators.backend([{ dosboxConf, jsdosConf: { version: emulators.version } }], transport, {});
    await new Promise(() => {});   // the run ends in finish()
}

main().catch((e) => {
    process.stderr.write("dosbox-x.mjs: " + (e && e.stack || e) + "\n");
    process.exit(1);
});
