// The nodelist page's style sheet and script. The script reads the list
// from the page itself (the <pre> of lines and the JSON of what the
// library decoded) and writes every text of a line with textContent only:
// nothing of a nodelist is ever read as markup.
#include "lookup/html_page_assets.h"

// Kept in step by hand with the class names and ids that export_html.cpp and the script write; a
// badge's class is the name of its kind. The two rules on .js choose between the full list and the
// interactive sections. #entry itself sets no display, since such a rule would override the hidden
// attribute by which the script hides it. On wide screens the search takes the left column over
// four rows and the other sections the right one. The text goes into a style element unescaped, so
// it may not contain a closing style tag.
const char kHtmlPageStyle[] = R"css(
:root { color-scheme: light; --fg: #1b1b1b; --muted: #4a4a4a; --link: #0b4f9c; --line: #c8ccd2; --bg2: #f3f5f8; }
* { box-sizing: border-box; }
body { margin: 0 auto; max-width: 78rem; padding: 0.75rem 1rem 2rem; font: 1rem/1.45 system-ui, sans-serif;
       color: var(--fg); background: #fff; }
h1 { font-size: 1.5rem; margin: 0.5rem 0; }
h2 { font-size: 1.2rem; margin: 1.25rem 0 0.5rem; }
h3 { font-size: 1.05rem; margin: 1rem 0 0.25rem; }
a { color: var(--link); }
a:focus-visible, input:focus-visible, summary:focus-visible, h2:focus-visible, [tabindex]:focus-visible {
  outline: 3px solid #b35900; outline-offset: 2px; }
header p { margin: 0.2rem 0; }
.list-name { color: var(--muted); }
.skip { position: absolute; left: -100rem; }
.skip:focus { left: 1rem; top: 0.5rem; background: #fff; padding: 0.25rem 0.5rem; }
label { display: block; font-weight: 600; margin-bottom: 0.25rem; }
input[type=search] { width: 100%; max-width: 40rem; font-size: 1.1rem; padding: 0.45rem 0.6rem;
                     border: 2px solid #5a6270; border-radius: 4px; }
.help { color: var(--muted); font-size: 0.9rem; }
code, pre { font-family: ui-monospace, "DejaVu Sans Mono", monospace; font-size: 0.9rem; }
#results { list-style: none; padding: 0; margin: 0; }
#results li { padding: 0.35rem 0; border-bottom: 1px solid var(--line); overflow-wrap: anywhere; }
#results .addr, .addr { font-family: ui-monospace, monospace; font-weight: 600; }
.badge { display: inline-block; font-size: 0.8rem; padding: 0 0.35rem; border-radius: 3px; margin-left: 0.3rem;
         border: 1px solid currentColor; }
.badge.Hold { color: #6b4100; background: #fff3d6; }
.badge.Down { color: #8b0000; background: #fde8e8; }
.badge.Hub, .badge.Host, .badge.Region, .badge.Zone { color: #0b4f2c; background: #e3f6ea; }
.badge.Pvt { color: #4b2a7a; background: #efe6fb; }
#entry { border: 2px solid var(--line); border-radius: 6px; padding: 0.25rem 1rem 0.75rem; margin-top: 1rem;
         background: var(--bg2); }
#entry dl { display: grid; grid-template-columns: max-content 1fr; gap: 0.3rem 1rem; margin: 0.5rem 0; }
#entry dt { font-weight: 600; }
#entry dd { margin: 0; overflow-wrap: anywhere; }
#entry ul { margin: 0; padding-left: 1.1rem; }
#entry pre { margin: 0; white-space: pre-wrap; }
#tree details { margin-left: 1rem; }
#tree > details { margin-left: 0; }
#tree summary { cursor: pointer; padding: 0.15rem 0; }
#tree ul { margin: 0.2rem 0 0.5rem 1rem; padding-left: 1rem; }
#legend dl { display: grid; grid-template-columns: max-content 1fr; gap: 0.2rem 1rem; }
#legend dt { font-family: ui-monospace, monospace; font-weight: 600; }
#legend dd { margin: 0; }
#changes li { margin: 0.2rem 0; overflow-wrap: anywhere; }
#changes .change { font-weight: 600; }
del { color: #8b0000; } ins { color: #0b4f2c; text-decoration: none; }
#list { white-space: pre; overflow-x: auto; }
.js #all { display: none; }
html:not(.js) .js-only { display: none; }
@media (max-width: 40rem) {
  #entry dl { grid-template-columns: 1fr; gap: 0; }
  #entry dd { margin-bottom: 0.4rem; }
}
@media (min-width: 62rem) {
  main { display: grid; grid-template-columns: minmax(0, 1fr) minmax(0, 1fr); column-gap: 2rem; }
  #search { grid-column: 1; grid-row: 1 / span 4; }
  #entry, #changes, #browse, #legend, #all { grid-column: 2; }
  #entry { margin-top: 1.25rem; }
  #all { grid-column: 1 / span 2; }
}
)css";

const char kHtmlPageScript[] = R"js(
(function () {
  'use strict';
  var doc = document;
  function $(id) { return doc.getElementById(id); }
  function el(tag, text, cls) {
    var e = doc.createElement(tag);
    if (text !== undefined && text !== null) e.textContent = text;
    if (cls) e.className = cls;
    return e;
  }
  function link(addr, text) {
    var a = el('a', text === undefined ? addr : text);
    a.href = '#' + addr;
    return a;
  }

  var data = JSON.parse($('page-data').textContent);
  var listText = $('list').textContent;
  var rows = listText.split('\n');
  var starts = new Array(rows.length);
  var entries = [];
  var byAddr = new Map();
  var pointsOf = new Map();
  for (var i = 0, at = 0; i < data.e.length; i++) {
    var text = rows[i] || '';
    starts[i] = at;
    at += text.length + 1;
    var sp = text.indexOf(' ');
    var addr = text.slice(0, sp);
    var colon = addr.indexOf(':'), slash = addr.indexOf('/'), dot = addr.indexOf('.');
    var x = data.e[i];
    var e = { a: addr, z: +addr.slice(0, colon), n: +addr.slice(colon + 1, slash),
              f: +addr.slice(slash + 1, dot < 0 ? addr.length : dot), p: dot < 0 ? 0 : +addr.slice(dot + 1),
              line: text.slice(sp + 1),
              kind: data.kinds[x[0]], region: x[1], hub: x[2], ways: x[3], win: x[4], mh: x[5], bits: x[6],
              email: x[7], fl: null };
    entries.push(e);
    var same = byAddr.get(addr);
    if (same) same.push(e); else byAddr.set(addr, [e]);
    if (e.p !== 0) {
      var boss = e.z + ':' + e.n + '/' + e.f;
      var pts = pointsOf.get(boss);
      if (pts) pts.push(e); else pointsOf.set(boss, [e]);
    }
  }

  // The fields of a line, split at its commas as the index splits them;
  // '_' reads as a blank. A bare U makes every later flag a user flag, and
  // before it a flag U followed by more text is one user flag.
  function fields(e) {
    if (e.fl) return e.fl;
    var parts = e.line.split(',');
    var f = { keyword: parts[0] || '', system: '', location: '', sysop: '', phone: '', speed: '',
              flags: [], user: [] };
    var names = ['system', 'location', 'sysop', 'phone', 'speed'];
    for (var k = 0; k < names.length; k++) f[names[k]] = (parts[k + 2] || '').replace(/_/g, ' ');
    var user = false;
    for (var j = 7; j < parts.length; j++) {
      var flag = parts[j];
      if (flag === '') continue;
      if (!user && (flag === 'U' || flag === 'u')) { user = true; continue; }
      if (user) f.user.push(flag);
      else if (flag.length > 1 && (flag[0] === 'U' || flag[0] === 'u') && !/^U(?:UCP)?$/i.test(flag)) f.user.push(flag.slice(1));
      else f.flags.push(flag);
    }
    e.fl = f;
    return f;
  }
  function flagName(flag) { var c = flag.indexOf(':'); return (c < 0 ? flag : flag.slice(0, c)).toUpperCase(); }

  var MEANING = {
    CM: 'takes mail at any hour', ICM: 'takes mail over the internet at any hour',
    MO: 'mail only: no human callers', LO: 'takes calls from listed systems only',
    MN: 'no compression of mail packets',
    XA: 'file and update requests, both request methods', XB: 'file and update requests (Bark), file requests (WaZOO)',
    XC: 'file requests by both methods, no update requests', XP: 'file and update requests (Bark only)',
    XR: 'file requests by both methods', XW: 'file requests (WaZOO only)',
    XX: 'file and update requests (WaZOO only)',
    V21: 'modem: ITU-T V.21, 300 bps', V22: 'modem: ITU-T V.22, 1200 bps', V29: 'modem: ITU-T V.29, 9600 bps half duplex',
    V32: 'modem: ITU-T V.32, 9600 bps', V32B: 'modem: ITU-T V.32bis, 14400 bps', V32T: 'modem: V.32terbo',
    V33: 'modem: ITU-T V.33', V34: 'modem: ITU-T V.34', V42: 'error correction: V.42 (LAP-M, falls back to MNP)',
    V42B: 'compression: V.42bis', MNP: 'error correction: Microcom MNP', V90C: 'modem: V.90 client',
    V90S: 'modem: V.90 server', X2C: 'modem: X2 client', X2S: 'modem: X2 server',
    HST: 'modem: USRobotics HST', H14: 'modem: HST 14400', H16: 'modem: HST 16800', H96: 'modem: Hayes V9600',
    MAX: 'modem: Microcom AX/96xx', PEP: 'modem: Packet Ensemble Protocol', CSP: 'modem: Compucom Speedmodem',
    ZYX: 'modem: ZyXEL', Z19: 'modem: ZyXEL 19200', VFC: 'modem: V.Fast Class',
    ISDN: 'ISDN', X75: 'ISDN: X.75', V110L: 'ISDN: V.110, 19200 bps', V110H: 'ISDN: V.110, 38400 bps',
    V120L: 'ISDN: V.120, 56 kbps', V120H: 'ISDN: V.120, 64 kbps',
    IBN: 'internet: binkp (default port 24554)', IFC: 'internet: EMSI over TCP, ifcico (default port 60179)',
    ITN: 'internet: telnet (default port 23)', IVM: 'internet: vmodem (default port 3141)',
    IFT: 'internet: FTP (default port 21)', INA: 'internet: the host name or address of the node',
    IP: 'internet: reachable over IP (older form)', IEM: 'e-mail address', IMI: 'e-mail address (mail interface)',
    ITX: 'e-mail: TransX', IUC: 'e-mail: uuencoded', ISE: 'e-mail: SEAdog',
    IRD: 'internet: the root domain of the nodes\u2019 DNS names', PING: 'answers PING and TRACE messages',
    ENC: 'takes encrypted mail', NC: 'Network Coordinator', NEC: 'Net Echomail Coordinator',
    REC: 'Region Echomail Coordinator', ZEC: 'Zone Echomail Coordinator', RC: 'Regional Coordinator',
    ZC: 'Zone Coordinator', SDS: 'takes the software distribution system', SMH: 'Secure Mail Hub',
    NEC2: 'Net Echomail Coordinator', K12: 'answers in the K12Net mail hour', U: 'user flags follow'
  };
  var HOUR = 'ABCDEFGHIJKLMNOPQRSTUVWX';
  function tTime(ch) {
    var h = HOUR.indexOf(ch.toUpperCase());
    return (h < 10 ? '0' : '') + h + (ch === ch.toUpperCase() ? ':00' : ':30');
  }
  function meaning(flag) {
    var name = flagName(flag);
    if (MEANING[name]) return MEANING[name];
    if (/^T[A-Xa-x][A-Xa-x]$/.test(flag)) return 'online from ' + tTime(flag[1]) + ' until ' + tTime(flag[2]) + ' UTC';
    if (/^[#!]\d\d$/.test(flag)) return 'takes mail in the zone mail hour at ' + flag.slice(1) + ':00 UTC' +
                                          (flag[0] === '#' ? ' (Bell 212A)' : ' (no Bell 212A)');
    if (/^G[A-Z]/.test(name)) return 'gateway';
    return '';
  }
  function legendKey(flag) {
    if (/^T[A-Xa-x][A-Xa-x]$/.test(flag)) return 'Txy';
    if (/^[#!]\d\d$/.test(flag)) return flag[0] + 'nn';
    return flagName(flag);
  }

  // The address patterns of zeduzuv-lookup: "2:5020/545", "2:5020/545.1",
  // "5020/545" (every zone), "2:5020" (the net), "2:5020/545.*", "2:5020/*",
  // "2:*" and "*".
  var ANY = -1;
  function parsePattern(t) {
    var pat = { z: ANY, n: ANY, f: ANY, p: ANY };
    if (t === '*') return pat;
    var pos = 0;
    function part() {
      if (t[pos] === '*') { pos++; return ANY; }
      var s = pos;
      while (pos < t.length && t[pos] >= '0' && t[pos] <= '9') pos++;
      if (pos === s || pos - s > 5) return null;
      var v = +t.slice(s, pos);
      return v > 65535 ? null : v;
    }
    var first = part();
    if (first === null || first === ANY) return null;
    var zoned = false;
    if (t[pos] === ':') {
      zoned = true; pat.z = first; pos++;
      pat.n = part();
      if (pat.n === null) return null;
      if (pat.n === ANY) return pos === t.length ? pat : null;
    } else {
      pat.n = first;
    }
    if (pos === t.length) return zoned ? pat : null;
    if (t[pos++] !== '/') return null;
    pat.f = part();
    if (pat.f === null) return null;
    if (pat.f === ANY) return pos === t.length ? pat : null;
    pat.p = 0;
    if (t[pos] === '.') { pos++; pat.p = part(); if (pat.p === null) return null; }
    return pos === t.length ? pat : null;
  }
  function takes(pat, e) {
    return (pat.z === ANY || pat.z === e.z) && (pat.n === ANY || pat.n === e.n) &&
           (pat.f === ANY || pat.f === e.f) && (pat.p === ANY || pat.p === e.p);
  }
  function norm(text) { return text.toLowerCase().replace(/[\s_]+/g, ' ').trim(); }
  // The text search runs over the whole list at once: its text lower-cased
  // (of the same length, so that a place in it is a place in the list), each
  // hit placed in its line and field. A blank of the query matches a blank
  // or a '_'.
  var hay = null;
  function haystack() {
    if (hay === null) {
      hay = listText.toLowerCase();
      if (hay.length !== listText.length) hay = listText;
    }
    return hay;
  }
  function entryAt(pos) {
    var lo = 0, hi = entries.length - 1;
    while (lo < hi) {
      var mid = (lo + hi + 1) >> 1;
      if (starts[mid] <= pos) lo = mid; else hi = mid - 1;
    }
    return lo;
  }
  var FIELD_WHY = { 2: 'system', 3: 'location', 4: 'sysop' };
  // What a hit at pos (in entry i) is: a flag (a whole flag, or its name
  // before ':'), or a word or start of a word of the sysop's name, the
  // system name or the location; '' for none of these.
  function hitKind(i, pos, len) {
    var start = starts[i];
    var lineStart = hay.indexOf(' ', start) + 1;
    if (pos < lineStart) return '';
    var end = i + 1 < starts.length && starts[i + 1] !== undefined ? starts[i + 1] - 1 : hay.length;
    var field = 0, fieldStart = lineStart;
    for (var c = hay.indexOf(',', lineStart); c >= 0 && c < pos; c = hay.indexOf(',', c + 1)) { field++; fieldStart = c + 1; }
    var fieldEnd = hay.indexOf(',', fieldStart);
    if (fieldEnd < 0 || fieldEnd > end) fieldEnd = end;
    if (pos + len > fieldEnd) return '';
    if (field >= 7) {
      var after = hay[pos + len];
      return pos === fieldStart && (pos + len === fieldEnd || after === ':') ? 'flag' : '';
    }
    if (!FIELD_WHY[field]) return '';
    return pos === fieldStart || !/[a-z0-9]/.test(hay[pos - 1]) ? FIELD_WHY[field] : '';
  }
  function textSearch(lq, found, whys) {
    var h = haystack();
    var words = lq.indexOf(' ') >= 0
      ? new RegExp(lq.split(' ').map(function (w) { return w.replace(/[.*+?^${}()|[\]\\\/]/g, '\\$&'); }).join('[ _]'), 'g')
      : null;
    function next(from) {
      if (!words) return h.indexOf(lq, from);
      words.lastIndex = from;
      var m = words.exec(h);
      return m ? m.index : -1;
    }
    for (var pos = next(0); pos >= 0; pos = next(pos + 1)) {
      var i = entryAt(pos);
      var why = hitKind(i, pos, lq.length);
      if (!why) continue;
      found.push(entries[i]);
      whys.push(why);
      // The next line: an entry is found once.
      if (i + 1 >= entries.length) break;
      pos = starts[i + 1] - 1;
    }
  }

  var LIMIT = 200;
  var input = $('q'), results = $('results'), count = $('result-count'), entryBox = $('entry');

  function badge(kind) {
    if (kind === 'node' || kind === 'point') return null;
    return el('span', kind, 'badge ' + kind);
  }
  function resultItem(e, why) {
    var f = fields(e);
    var li = el('li');
    var a = link(e.a);
    a.className = 'addr';
    li.appendChild(a);
    var b = badge(e.kind);
    if (b) li.appendChild(b);
    li.appendChild(doc.createTextNode(' ' + [f.system, f.location, f.sysop].join(' \u00b7 ')));
    if (why) li.appendChild(el('span', ' (' + why + ')', 'help'));
    return li;
  }

  function search(text) {
    var t0 = performance.now();
    var q = text.trim();
    results.textContent = '';
    if (q === '') { count.textContent = ''; return; }
    var found = [], whys = [];
    var pat = /^[0-9*][0-9:\/.*]*$/.test(q) ? parsePattern(q) : null;
    if (pat) {
      for (var i = 0; i < entries.length; i++) if (takes(pat, entries[i])) found.push(entries[i]);
    } else {
      textSearch(norm(q), found, whys);
    }
    var frag = doc.createDocumentFragment();
    for (var n = 0; n < found.length && n < LIMIT; n++) frag.appendChild(resultItem(found[n], whys[n]));
    results.appendChild(frag);
    count.textContent = (found.length === 0 ? 'Nothing found' : found.length + (found.length === 1 ? ' entry' : ' entries')) +
      ' for \u201c' + q + '\u201d' + (found.length > LIMIT ? '; the first ' + LIMIT + ' are shown' : '') + '.';
    doc.body.setAttribute('data-search-ms', (performance.now() - t0).toFixed(1));
  }

  function row(dl, term, value) {
    dl.appendChild(el('dt', term));
    var dd = el('dd');
    if (typeof value === 'string') dd.textContent = value === '' ? '\u2014' : value;
    else dd.appendChild(value);
    dl.appendChild(dd);
  }
  function flagList(flags) {
    if (flags.length === 0) return '\u2014';
    var ul = el('ul');
    for (var i = 0; i < flags.length; i++) {
      var li = el('li');
      li.appendChild(el('code', flags[i]));
      var mean = meaning(flags[i]);
      if (mean) li.appendChild(doc.createTextNode(' \u2014 ' + mean));
      ul.appendChild(li);
    }
    return ul;
  }
  var KIND_TEXT = { Hold: 'Hold: takes no mail for now', Down: 'Down: not operating', Pvt: 'Pvt: a private system, no public number',
                    Hub: 'Hub: routes the mail of a group of nodes', Host: 'Host: the net\u2019s coordinator',
                    Region: 'Region: the region\u2019s coordinator', Zone: 'Zone: the zone\u2019s coordinator' };
  function online(e) {
    var parts = [];
    if (e.bits & 1) parts.push('at any hour (CM)');
    if (e.bits & 2) parts.push('over the internet at any hour (ICM)');
    for (var i = 0; i < e.win.length; i++) parts.push(e.win[i] + ' UTC');
    if (e.mh >= 0) parts.push('zone mail hour ' + (e.mh < 10 ? '0' : '') + e.mh + ':00 UTC');
    return parts.join('; ');
  }
  function entryView(e) {
    var f = fields(e);
    var box = el('div');
    var dl = el('dl');
    row(dl, 'Kind', KIND_TEXT[e.kind] || e.kind);
    row(dl, 'System', f.system);
    row(dl, 'Location', f.location);
    row(dl, 'Sysop', f.sysop);
    row(dl, 'Phone', f.phone);
    row(dl, 'Speed', f.speed);
    row(dl, 'Flags', flagList(f.flags));
    if (f.user.length) row(dl, 'User flags', flagList(f.user));
    if (e.ways.length) row(dl, 'Over the internet', el('pre', e.ways.join('\n'), 'ways'));
    else row(dl, 'Over the internet', 'no way listed');
    if (e.email.length) row(dl, 'E-mail', e.email.join(', '));
    row(dl, 'Online (UTC)', online(e));
    if (e.bits & 4) row(dl, 'Callers', 'mail only (MO)');
    if (e.bits & 8) row(dl, 'Calls', 'from listed systems only (LO)');
    if (e.region) {
      var reg = e.z + ':' + e.region + '/0';
      row(dl, 'Region', byAddr.has(reg) ? link(reg, String(e.region)) : String(e.region));
    }
    if (e.hub) row(dl, 'Hub', byAddr.has(e.hub) ? link(e.hub) : e.hub);
    var net = e.z + ':' + e.n + '/0';
    if (e.kind !== 'Zone' && byAddr.has(net) && net !== e.a) row(dl, 'Net', link(net));
    if (e.p !== 0) {
      var bossAddr = e.z + ':' + e.n + '/' + e.f;
      row(dl, 'Boss', byAddr.has(bossAddr) ? link(bossAddr) : bossAddr);
    }
    var pts = e.p === 0 ? pointsOf.get(e.a) : null;
    if (pts) {
      var ul = el('ul');
      for (var i = 0; i < pts.length; i++) { var li = el('li'); li.appendChild(link(pts[i].a)); ul.appendChild(li); }
      row(dl, 'Points', ul);
    }
    row(dl, 'Nodelist line', el('code', e.line));
    box.appendChild(dl);
    return box;
  }
  function showEntry(addr) {
    entryBox.textContent = '';
    if (addr === null) { entryBox.hidden = true; return; }
    var list = byAddr.get(addr) || [];
    var h = el('h2', list.length ? addr + ' ' + fields(list[0]).system : addr + ' is not in this list');
    h.id = 'entry-h';
    h.tabIndex = -1;
    entryBox.appendChild(h);
    entryBox.setAttribute('aria-labelledby', 'entry-h');
    for (var i = 0; i < list.length; i++) {
      if (i > 0) entryBox.appendChild(el('h3', 'Also listed as'));
      entryBox.appendChild(entryView(list[i]));
    }
    entryBox.hidden = false;
    return h;
  }

  function route(initial) {
    var h = location.hash.slice(1);
    try { h = decodeURIComponent(h); } catch (err) { /* left as written */ }
    if (h.indexOf('q=') === 0) {
      var q = h.slice(2);
      if (input.value !== q) input.value = q;
      showEntry(null);
      search(q);
    } else if (h !== '' && parsePattern(h) && (parsePattern(h).p === ANY || parsePattern(h).z === ANY) && !byAddr.has(h)) {
      input.value = h;
      showEntry(null);
      search(h);
    } else if (/^\d+:\d+\/\d+(\.\d+)?$/.test(h)) {
      var head = showEntry(h);
      // Opened from the page: the focus (and the screen) moves to it; a
      // link from outside opens the page with the entry at its top.
      if (!initial && head) head.focus();
    } else {
      showEntry(null);
    }
  }

  var typing = false;
  input.addEventListener('input', function () {
    var q = input.value;
    var url = q.trim() === '' ? location.pathname + location.search : '#q=' + encodeURIComponent(q);
    // The first key after an opened entry keeps that entry in the history.
    if (!typing && /^#\d/.test(location.hash)) history.pushState(null, '', url);
    else history.replaceState(null, '', url);
    typing = true;
    showEntry(null);
    search(q);
  });
  window.addEventListener('hashchange', function () { typing = false; route(false); });

  route(true);
  doc.body.setAttribute('data-ready-ms', performance.now().toFixed(1));

  // Browse: zone, region, net, node; each level made when it is opened.
  function buildTree() {
    var zones = new Map();
    function get(map, key, make) { var v = map.get(key); if (!v) { v = make(); map.set(key, v); } return v; }
    for (var i = 0; i < entries.length; i++) {
      var e = entries[i];
      if (e.p !== 0) continue;
      var zone = get(zones, e.z, function () { return { entry: null, regions: new Map() }; });
      if (e.kind === 'Zone') { zone.entry = e; continue; }
      var rnum = e.kind === 'Region' ? e.n : e.region;
      var region = get(zone.regions, rnum, function () { return { entry: null, nets: new Map() }; });
      if (e.kind === 'Region') { region.entry = e; continue; }
      var net = get(region.nets, e.n, function () { return { entry: null, nodes: [] }; });
      if (e.kind === 'Host') net.entry = e; else net.nodes.push(e);
    }
    function details(label, entry, fill) {
      var d = el('details');
      var s = el('summary', label);
      if (entry) {
        s.appendChild(doc.createTextNode(' \u2014 '));
        s.appendChild(link(entry.a, fields(entry).system));
      }
      d.appendChild(s);
      var done = false;
      d.addEventListener('toggle', function () { if (d.open && !done) { done = true; fill(d); } });
      return d;
    }
    function nodeItem(e) {
      var li = el('li');
      li.appendChild(link(e.a));
      var b = badge(e.kind);
      if (b) li.appendChild(b);
      li.appendChild(doc.createTextNode(' ' + fields(e).system + ', ' + fields(e).sysop));
      var pts = pointsOf.get(e.a);
      if (pts) {
        var ul = el('ul');
        ul.setAttribute('aria-label', 'Points of ' + e.a);
        for (var k = 0; k < pts.length; k++) ul.appendChild(nodeItem(pts[k]));
        li.appendChild(ul);
      }
      return li;
    }
    var tree = $('tree');
    zones.forEach(function (zone, znum) {
      tree.appendChild(details('Zone ' + znum, zone.entry, function (zd) {
        zone.regions.forEach(function (region, rnum) {
          var label = rnum === 0 ? 'Outside any region' : 'Region ' + rnum;
          zd.appendChild(details(label, region.entry, function (rd) {
            region.nets.forEach(function (net, nnum) {
              var label2 = 'Net ' + nnum + ' (' + net.nodes.length + (net.nodes.length === 1 ? ' node)' : ' nodes)');
              rd.appendChild(details(label2, net.entry, function (nd) {
                var ul = el('ul');
                for (var k = 0; k < net.nodes.length; k++) ul.appendChild(nodeItem(net.nodes[k]));
                nd.appendChild(ul);
              }));
            });
          }));
        });
      }));
    });
  }

  // The legend: every nodelist flag that the list uses, with its meaning.
  function buildLegend() {
    var used = new Map();
    for (var i = 0; i < entries.length; i++) {
      var flags = fields(entries[i]).flags;
      for (var k = 0; k < flags.length; k++) {
        var key = legendKey(flags[k]);
        used.set(key, (used.get(key) || 0) + 1);
        if (!used.has('example:' + key)) used.set('example:' + key, flags[k]);
      }
    }
    var keys = [];
    used.forEach(function (v, key) { if (key.indexOf('example:') !== 0) keys.push(key); });
    keys.sort();
    var dl = $('legend-list'), other = [];
    for (var j = 0; j < keys.length; j++) {
      var mean = MEANING[keys[j]] ||
        (keys[j] === 'Txy' ? 'online from x until y UTC (A is 00:00, B 01:00 ... X 23:00; a small letter is half past)' : '') ||
        (keys[j] === '#nn' ? 'takes mail in the zone mail hour at nn:00 UTC (Bell 212A)' : '') ||
        (keys[j] === '!nn' ? 'takes mail in the zone mail hour at nn:00 UTC (no Bell 212A)' : '');
      if (!mean) { other.push(keys[j]); continue; }
      dl.appendChild(el('dt', keys[j]));
      dl.appendChild(el('dd', mean + ' (' + used.get(keys[j]) + ')'));
    }
    if (other.length) $('legend-other').textContent = 'Other flags in the list, not described here: ' + other.join(', ') + '.';
  }
  // After the first paint: the page answers first, then grows its tree and legend.
  setTimeout(function () {
    buildTree();
    buildLegend();
    haystack();
    doc.body.setAttribute('data-built-ms', performance.now().toFixed(1));
  }, 0);
})();
)js";
