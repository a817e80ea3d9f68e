// Holds the shell's URL parser to Node's WHATWG `URL`: every input, generated
// or picked by hand, must give the same parts on both sides, fail on both, or
// be refused by the shell as an international domain name (which it cannot
// map without the IDNA tables).
//   node differential.mjs <url_probe>
import { spawnSync } from "node:child_process";

const probe = process.argv[2];
if (!probe) {
  console.error("usage: differential.mjs <url_probe>");
  process.exit(2);
}

// A fixed seed: the same inputs on every run.
let seed = 0x5eed1234;
const random = () => {
  seed = (seed + 0x6d2b79f5) | 0;
  let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
};
const pick = (list) => list[Math.floor(random() * list.length)];
const maybe = (p, list) => (random() < p ? pick(list) : "");

const schemes = ["http", "HTTP", "https", "ws", "wss", "ftp", "file", "FILE", "vantel", "VanTel", "app", "foo",
  "a+b-c.d", "mailto", "javascript", "data", "blob", "web+demo", "h"];
const separators = ["://", ":", ":/", ":///", ":\\\\", ":\\/", ":/\\", ":////", "://///", ": //"];
const userinfo = ["u@", "u:p@", ":@", "@", "u:p:q@", "a@b@", "%40@", "\u00fc:\u00f6@", "a b@", "u%3Ap@", ":pw@",
  "user:@", "u\\p@", "[x]@", "a^b:c|d@", "a`{}@", "a;b=c@", "%zz@", "a%00@"];
const hosts = ["example.com", "EXAMPLE.com", "Ex%41mple.org", "127.0.0.1", "0x7f.1", "0177.0.0.1", "127.1",
  "4294967295", "4294967296", "1.2.3.4.5", "256.1.1.1", "1.256", "0x100000000", "1.2.3.", "09.1", "0x", "0xg.com",
  "a.0x1", "[::1]", "[::]", "[1:2:3:4:5:6:7:8]", "[::ffff:1.2.3.4]", "[1::2::3]", "[::1.2.3]", "[fe80::1%25en0]",
  "[0:0:0:0:0:0:0:0]", "[1:0::]", "[::1.2.3.4]", "[v1.x]", "[::1", "::1]", "[0:0:1:0:0:0:0:0]", "[1:2::7:8]",
  "[::ffff:0:0]", "[::0.0.0.1]", "[1:2:3:4:5:6:7]", "[1:2:3:4:5:6:7:8:9]", "%41.com", "ex%2Fample", "ex%zzample",
  "a b", "", "localhost", "LOCALHOST", "xn--nxasmq6b.com", "XN--abc", "b\u00fccher.de", "\uff25\uff38.com",
  "ex_ample", "a..b", ".", "..", "a.b.", "host!$&'()*+,;=", "h^", "h|x", "h<x", "h%00x", "%e2%82%ac", "C:", "c|",
  "a%2e.com", "-x-.com", "ab--cd.com", "123", "0", "00", "0x0", "1e2.com", "1.2.3.4%2e", "%30x7f.1", "0X7F.1",
  "0x7fffffff", "0.0.0.0x100", "1.2.0x10000", "1.0x1000000", "h%2", "h%", "%zz", "a.b.c.d.e", "\u00ad", "x\u00adx.com",
  "exa%0Ample", "\u0080", "%ff.com"];
const ports = [":", ":0", ":80", ":443", ":21", ":00080", ":65535", ":65536", ":99999999999999", ":8a", ": 1", ":-1",
  ":+1", ":1:2", ":0080", ":8080"];
const paths = ["/", "/a", "/a/b", "/..", "/../..", "/./a", "/a/%2e%2E/b", "/a/.%2e", "/a/%2e", "\\a\\b", "/a b",
  "/\u00fc", "/%zz", "/C:/x/..", "/c|/x", "/C|", "/{}|^`", "//", "/.//", "/\"<>", "/a/./b/../c/", "/%2F", "/..\\x",
  "/;x", "/?", "/%00", "/\u0000", "/\u20ac", "/\u{1F600}", "/a/../../..", "/%2e%2e/x", "/...", "/.../..", "/x/..",
  "/C:", "/c:/..", "/C:/../..", "/.%2E", "/%2E.", "/a/b/.", "/'", "x", "x/y", "..", ".", "C:", "C|/a", "c:/a/../..",
  "%2e", " /x", "/x ", "/\u007f", "/[]"];
const queries = ["?", "?a=b", "?a b", "?'x'", "?\u00fc", "?%zz", "?\"<>`", "?a=b&c=d", "??", "?\u0001", "?{}",
  "?#", "?%", "?x y#z"];
const fragments = ["#", "#a", "#a b", "#`x`", "#\u00fc", "#\"<>", "##", "#?x", "#\u0000", "#%zz", "#{}", "#'"];
const blanks = [" ", "\t", "\n", "\r", "\u0001", "\u001f", " \t", "\u0000"];
const noise = ["\t", "\n", "\r", " ", "\\", "/", "%", "?", "#", "@", ":", "[", "]", "\u0000", "\u007f", "\u00e9",
  "\u{1F600}", "\u00ad", ".", "|", "^", "%2e", "%41", "\u3002", "A"];

function generated() {
  let text;
  if (random() < 0.15) {
    text = pick(schemes) + ":" + pick([...paths, ...hosts]) + maybe(0.3, queries) + maybe(0.3, fragments);
  } else {
    text = pick(schemes) + pick(separators) + maybe(0.2, userinfo) + pick(hosts) + maybe(0.25, ports) +
      maybe(0.7, paths) + maybe(0.4, queries) + maybe(0.3, fragments);
  }
  // Now and then a few characters land anywhere (whole code points).
  if (random() < 0.3) {
    const chars = Array.from(text);
    const count = 1 + Math.floor(random() * 3);
    for (let i = 0; i < count; i++) chars.splice(Math.floor(random() * (chars.length + 1)), 0, pick(noise));
    text = chars.join("");
  }
  if (random() < 0.1) text = pick(blanks) + text;
  if (random() < 0.1) text = text + pick(blanks);
  return text;
}

const handPicked = [
  "vantel://install?bundle=abc", "VANTEL://install?bundle=abc", "vantel:install", "vantel:///x", "vantel://",
  "vantel://:80", "vantel://@h", "vantel://u@", "http://", "http:", "http:/", "http:\\\\h\\p", "http:/\\/\\h",
  "http://h:/", "http://h:080", "http://h:65536", "https://h:443", "ws://h:80/", "ftp://h:21/", "http://[::]/",
  "http://[::1]:8080/a", "http://[1:0:0:2::3:0]/", "http://[0:0:0:0:0:ffff:7f00:1]/", "http://[::127.0.0.1]/",
  "http://0x7f.1/", "http://0300.0250.0.1/", "http://192.168.0.257/", "http://1.2.3.4.5/", "http://999999999999/",
  "http://a.b.c.0x1/", "http://foo.09/", "http://foo.0x4/", "http://0x/", "http://%30/", "http://%2e/",
  "http://a%20b/", "http://exa%00mple/", "http://ex%C3%A9/", "http://xn--mnchen-3ya.de/", "http://m\u00fcnchen.de/",
  "http://EXAMPLE.COM/", "http://ex_ample.com/", "http://a..b/", "http://./", "http://../", "http://.a/",
  "http://user:pass@host/", "http://user@:80/", "http://:pass@h/", "http://a@b@c/", "http://u:p@h:1/?q#f",
  "http://h/a/../b/./c", "http://h/%2e%2e/x", "http://h/a/%2E/b", "http://h/..%2f", "http://h/ /", "http://h/\u00e9",
  "http://h/?q='1'", "http://h/#f`g", "http://h/?#", "file:", "file:/", "file://", "file:///", "file:x",
  "file:c:/foo", "file:///C|/foo", "file:///C:/..", "file:///C:/../..", "file://C:/x", "file://c|/x",
  "file://localhost/x", "file://LOCALHOST/x", "file://host/x", "file://host:80/x", "file://h\u00f6st/x",
  "file:/\\host/x", "file:\\\\host\\share\\x", "file:///a/../../..", "file:..", "file:/C:/a/../../b",
  "file://[::1]/x", "file://1.2.3.4/x", "file://0x7f.1/x", "file://%41/x", "file:?q", "file:#f",
  "mailto:someone@example.com", "mailto:a b", "mailto:", "javascript:alert(1)", "data:text/plain,a b",
  "blob:https://h/uuid", "about:blank", "urn:isbn:123", "a:\u0000", "a:b c ", "a:b c?d", "a:b c#d", "a:?#",
  "web+demo:/.//not-a-host/", "web+demo://h/", "web+demo:/..//x", "foo:/.//x", "foo://h/..//x", "foo:////x",
  "foo://h:8080/p", "foo://h:ab/", "foo://[::1]/", "foo://[::1/", "foo://a b/", "foo://a%20b/", "foo://\u00e9/",
  "foo://h^/", "foo://h|/", "foo://h%/", "foo://%zz/", "foo://h\\x", "foo:\\\\x", "app://localhost/index.html",
  "  http://h/  ", "\u0000http://h/", "ht\ttp://h/", "http://h\n/", "1a://x", "+a://x", "a1+-.://x", "", " ",
  "//h/p", "/p", "?q", "#f", "http", "http:::", "http:@h", "http:a:b@h",
];

const inputs = [...new Set([...handPicked, ...Array.from({ length: 4000 }, generated)])];

const run = spawnSync(probe, [], { input: JSON.stringify(inputs), maxBuffer: 64 * 1024 * 1024 });
if (run.status !== 0) {
  console.error(`url_probe failed (${run.status}): ${run.stderr}`);
  process.exit(1);
}
const shell = JSON.parse(run.stdout.toString());

const browser = (text) => {
  try {
    const u = new URL(text);
    return { ok: true, href: u.href, hostname: u.hostname, port: u.port, pathname: u.pathname, search: u.search,
      hash: u.hash };
  } catch {
    return { ok: false };
  }
};

const fields = ["href", "hostname", "port", "pathname", "search", "hash"];
const counts = { agreeParse: 0, agreeFail: 0, refused: 0 };
const mismatches = [];
inputs.forEach((text, i) => {
  const b = browser(text), s = shell[i];
  if (!b.ok && !s.ok) return counts.agreeFail++;
  if (!s.ok && s.error.startsWith("international domain names are not supported")) return counts.refused++;
  if (b.ok && s.ok && fields.every((f) => b[f] === s[f])) return counts.agreeParse++;
  mismatches.push({ input: text, browser: b, shell: s });
});

console.log(`URL differential: ${inputs.length} inputs tried; ${counts.agreeParse} parse alike, ` +
  `${counts.agreeFail} fail on both sides, ${counts.refused} refused as international domain names, ` +
  `${mismatches.length} mismatches`);
for (const m of mismatches.slice(0, 40)) console.log(JSON.stringify(m));
process.exit(mismatches.length === 0 ? 0 : 1);
