#!/usr/bin/env python3
"""Makes screenshots of the kind people redact before sharing them: a mail
client, a chat with coloured bubbles, a spreadsheet, a terminal, a settings
form and an invoice, each light and dark, in 11 to 16 pixel desktop fonts,
written as HTML here and rendered by headless Chromium (Debian package
chromium). Planted among the words are e-mail addresses, phone numbers in
national and international forms and IBANs with valid check digits; beside
them stand strings that look alike but must be left: dates, invoice and VAT
numbers, amounts, postcodes, times.

Each page PAGE.png comes with PAGE.json: the page's region (the country its
national numbers belong to) and, for every planted string ("hide") and
every look-alike ("keep"), its text, kind and ink box [left, top, right,
bottom) in pixels. Another --seed gives other names, numbers and sizes on
the same layouts: pictures not seen while tuning.

    bench/screen_set.py OUT_DIR [--seed N] [--pages mail-light,chat-dark,...]

Exits 77 when Chromium or Pillow is missing."""
import argparse
import html
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

try:
    from PIL import Image
except ImportError:
    print("skipped: Pillow is not installed (Debian package python3-pil)")
    sys.exit(77)

FONTS = ["DejaVu Sans", "Liberation Sans", "Liberation Serif", "DejaVu Serif"]
MONO = ["DejaVu Sans Mono", "Liberation Mono"]


def iban_check(country, bban):
    """The two check digits that make COUNTRY..BBAN pass the mod-97 test."""
    digits = "".join(str(int(c, 36)) for c in (bban + country + "00").upper())
    return f"{98 - int(digits) % 97:02d}"


IBAN_FORMS = {  # country: BBAN as a sequence of (character class, count)
    "DE": [("9", 18)], "AT": [("9", 16)], "CH": [("9", 17)], "NL": [("A", 4), ("9", 10)],
    "GB": [("A", 4), ("9", 14)], "FR": [("9", 10), ("X", 11), ("9", 2)],
    "ES": [("9", 20)], "IT": [("A", 1), ("9", 10), ("X", 12)], "BE": [("9", 12)],
}


class Data:
    """Everything planted on a page, drawn from one random generator."""

    def __init__(self, seed):
        self.random = random.Random(seed)

    def digits(self, count, first="123456789"):
        return self.random.choice(first) + "".join(self.random.choice("0123456789")
                                                   for _ in range(count - 1))

    def email(self):
        r = self.random
        first = r.choice(["anna", "jonas", "li", "marie", "oskar", "priya", "tom", "eva", "noah",
                          "lena", "sam", "ines", "karl", "mia", "yusuf", "ada"])
        last = r.choice(["berg", "schmidt", "okafor", "dubois", "rossi", "novak", "lindqvist",
                         "garcia", "meyer", "tanaka", "walsh", "kowalski", "silva", "haas"])
        domain = r.choice(["example.org", "mail.example.de", "example.co.uk", "firma-example.de",
                           "post.example.ch", "example.fr", "team.example.net", "example.com"])
        local = r.choice([f"{first}.{last}", f"{first}_{last}{r.randint(1, 99)}", f"{first[0]}.{last}",
                          f"{last}", f"{first}.{last}+news", f"{first}-{last}"])
        return f"{local}@{domain}"

    def phone(self, region, international):
        r, d = self.random, self.digits
        if region == "DE":
            area = r.choice(["761", "221", "711", "351", "911"])
            big = r.choice(["30", "40", "89"])
            mobile = r.choice(["151", "152", "160", "176"])  # all with eight digits after them
            if international:
                return r.choice([f"+49 {area} {d(7)}", f"+49 (0){area} {d(7)}",
                                 f"+49 {mobile} {d(8)}", f"+49 {big} {d(4)} {d(4)}"])
            return r.choice([f"0{area}/{d(3)}-{d(4)}", f"0{area} {d(7)}", f"(0{area}) {d(3)} {d(2)} {d(2)}",
                             f"0{mobile} {d(8)}", f"0{big} {d(8)}", f"0{big}-{d(4)} {d(4)}",
                             f"0{mobile}/{d(8)}"])
        if region == "GB":
            if international:
                return r.choice([f"+44 20 7{d(3)} {d(4, '0123456789')}", f"+44 7{d(3, '4789')} {d(6)}"])
            return r.choice([f"020 7{d(3)} {d(4, '0123456789')}", f"07{d(3, '4789')} {d(6)}",
                             f"(0161) 496 {d(4, '0123456789')}"])
        if region == "US":
            area = r.choice(["212", "415", "617", "312", "206"])
            exchange = d(3, "2345678")
            if international:
                return f"+1 {area} {exchange} {d(4)}"
            return r.choice([f"({area}) {exchange}-{d(4)}", f"{area}-{exchange}-{d(4)}",
                             f"{area}.{exchange}.{d(4)}"])
        if region == "FR":
            lead = r.choice(["1", "4", "6", "7"])
            # Mobile numbers from 07 go on with 3 to 9.
            pairs = " ".join([d(2, "3456789" if lead == "7" else "0123456789")] +
                             [d(2, "0123456789") for _ in range(3)])
            if international:
                return r.choice([f"+33 {lead} {pairs}", f"+33 (0){lead} {pairs}"])
            return r.choice([f"0{lead} {pairs}", f"0{lead}.{pairs.replace(' ', '.')}"])
        if region == "CH":
            lead = r.choice(["44", "31", "61", "79", "76"])
            if international:
                return f"+41 {lead} {d(3)} {d(2)} {d(2)}"
            return f"0{lead} {d(3)} {d(2)} {d(2)}"
        if region == "NL":
            mobile = d(8, "12345")  # 06-6 to 06-9 are no one's mobiles
            if international:
                return r.choice([f"+31 20 {d(3)} {d(4)}", f"+31 6 {mobile}"])
            return r.choice([f"020 {d(3)} {d(4)}", f"06-{mobile}"])
        if region == "IT":
            if international:
                return r.choice([f"+39 06 {d(4)} {d(4)}", f"+39 3{d(2, '23456789')} {d(3)} {d(4)}"])
            return r.choice([f"06 {d(4)} {d(4)}", f"3{d(2, '23456789')} {d(3)} {d(4)}"])
        if region == "ES":
            if international:
                return r.choice([f"+34 91{d(1)} {d(3)} {d(3)}", f"+34 6{d(2)} {d(2)} {d(2)} {d(2)}"])
            return r.choice([f"91{d(1)} {d(3)} {d(3)}", f"6{d(2)} {d(2)} {d(2)} {d(2)}"])
        if region == "AT":
            vienna = d(7, "23456789")  # no line in Vienna starts with 1
            if international:
                return r.choice([f"+43 1 {vienna}", f"+43 664 {d(7)}"])
            return r.choice([f"01 {vienna[:3]} {vienna[3:]}", f"0664 {d(7)}",
                             f"0664/{d(3)} {d(2)} {d(2)}"])
        raise ValueError(region)

    def iban(self, country=None, spaced=None):
        r = self.random
        country = country or r.choice(sorted(IBAN_FORMS))
        classes = {"9": "0123456789", "A": "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                   "X": "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"}
        bban = "".join(r.choice(classes[c]) for c, n in IBAN_FORMS[country] for _ in range(n))
        number = country + iban_check(country, bban) + bban
        if spaced is None:
            spaced = r.random() < 0.75
        return " ".join(number[i:i + 4] for i in range(0, len(number), 4)) if spaced else number

    def look_alike(self):
        """A string a phone pattern could take that is none: (kind, text)."""
        r, d = self.random, self.digits
        year = r.randint(2019, 2026)
        month, day = r.randint(1, 12), r.randint(1, 28)
        return r.choice([
            ("date", f"{year}-{month:02d}-{day:02d}"),
            ("date", f"{day:02d}.{month:02d}.{year}"),
            ("date", f"{month:02d}/{day:02d}/{year}"),
            ("invoice", f"{year}-{d(4, '0123456789')}"),
            ("invoice", f"INV-{year}-{d(5, '0123456789')}"),
            ("vat", f"DE{d(9)}"),
            ("vat", f"ATU{d(8)}"),
            ("vat", f"FR{d(2)} {d(9)}"),
            ("amount", f"{r.randint(1, 99)}.{d(3, '0123456789')},{d(2, '0123456789')} €"),
            ("amount", f"${r.randint(1, 99)},{d(3, '0123456789')}.{d(2, '0123456789')}"),
            ("time", f"{r.randint(7, 11):02d}:{r.choice(['00', '15', '30', '45'])}–{r.randint(13, 19)}:00"),
            ("postcode", f"{d(5)} {r.choice(['Freiburg', 'Köln', 'Leipzig', 'Bremen'])}"),
            ("id", f"Kd.-Nr. {d(6)}"),
            ("id", f"Order #{d(6)}"),
            ("version", f"v{r.randint(1, 9)}.{r.randint(0, 30)}.{r.randint(0, 9)}"),
        ])


class Page:
    """HTML being written, with the planted strings marked for measuring."""

    def __init__(self, data, region):
        self.data, self.region = data, region
        self.sizes = list(range(11, 17))

    def size(self):
        return self.data.random.choice(self.sizes)

    @staticmethod
    def mark(role, kind, text):
        return (f'<span class="mark" data-role="{role}" data-kind="{kind}">'
                f"{html.escape(text)}</span>")

    def email(self):
        return self.mark("hide", "email", self.data.email())

    def phone(self, international=None):
        r = self.data.random
        if international is None:
            international = r.random() < 0.4
        region = r.choice(["DE", "GB", "US", "FR", "CH", "NL", "IT", "ES", "AT"]) \
            if international else self.region
        return self.mark("hide", "phone", self.data.phone(region, international))

    def iban(self, country=None):
        return self.mark("hide", "iban", self.data.iban(country))

    def keep(self):
        kind, text = self.data.look_alike()
        return self.mark("keep", kind, text)

    def secret(self):
        """One planted string of any kind."""
        return self.data.random.choice([self.email, self.phone, self.phone, self.iban])()


THEMES = {
    "light": dict(bg="#ffffff", fg="#1d1d1f", muted="#6b6b70", panel="#f3f4f6", line="#d9dce1",
                  accent="#0a66d8", accent_fg="#ffffff", other="#e8e8ed", other_fg="#111111",
                  stripe="#f7f8fa", warn="#fff3bf"),
    "dark": dict(bg="#1e1f24", fg="#e6e6ea", muted="#9a9aa4", panel="#2a2b31", line="#3b3d45",
                 accent="#2f7de1", accent_fg="#ffffff", other="#3a3b42", other_fg="#f0f0f0",
                 stripe="#24252b", warn="#5a4a12"),
}


def mail(page, t):
    rows = []
    for _ in range(6):
        rows.append(f'<div class="row" style="font-size:{page.size()}px">'
                    f'<b>{page.email()}</b> <span class="muted">{page.keep()}</span></div>')
    body = [
        f"<p>Hello team,</p><p>the signed contract is attached. Please call me on {page.phone()} "
        f"or my colleague on {page.phone()} before {page.keep()}.</p>",
        f"<p>Invoice {page.keep()} of {page.keep()} is still open; transfer the amount of "
        f"{page.keep()} to {page.iban()}, reference {page.keep()}.</p>",
        f"<p>Reply to {page.email()} or copy {page.email()}.</p>",
        f"<p class='sig'>Kind regards<br>Mobile {page.phone()}<br>Office {page.phone()}<br>"
        f"{page.keep()}</p>",
    ]
    return f"""
<div class="bar" style="background:{t['accent']};color:{t['accent_fg']};font-size:{page.size()}px">
  Inbox — {page.email()} &nbsp; · &nbsp; Sync {page.keep()}</div>
<div style="display:flex">
 <div style="width:420px;border-right:1px solid {t['line']};background:{t['panel']}">{''.join(rows)}</div>
 <div style="flex:1;padding:16px;font-size:{page.size()}px">
  <div class="muted">From: {page.email()}<br>To: {page.email()}<br>Date: {page.keep()}</div>
  <h3 style="font-size:{page.size() + 3}px">Contract and bank details</h3>{''.join(body)}
 </div></div>"""


def chat(page, t):
    colours = [("#0b84ff", "#ffffff"), ("#34c759", "#ffffff"), ("#7b3fe4", "#ffffff"),
               ("#e8453c", "#ffffff"), ("#ffcc00", "#111111"), (t["other"], t["other_fg"])]
    messages = [
        lambda: f"my new number is {page.phone()}",
        lambda: f"send it to {page.email()} please",
        lambda: f"IBAN {page.iban()} thanks!",
        lambda: f"see you {page.keep()} at {page.keep()}",
        lambda: f"call {page.phone()} or {page.phone()}",
        lambda: f"the bill was {page.keep()}, ref {page.keep()}",
        lambda: f"write {page.email()} ok?",
        lambda: f"lol ok 👍",
    ]
    r = page.data.random
    out = []
    for i in range(12):
        mine = i % 2 == 0
        bg, fg = r.choice(colours[:5]) if mine else colours[5]
        out.append(f'<div style="display:flex;justify-content:{"flex-end" if mine else "flex-start"}">'
                   f'<div class="bubble" style="background:{bg};color:{fg};font-size:{page.size()}px">'
                   f"{r.choice(messages)()}</div></div>")
    return f"""<div class="bar" style="background:{t['panel']};font-size:{page.size()}px">
  Group chat · {page.phone(True)}</div><div style="padding:12px 40px">{''.join(out)}</div>"""


def sheet(page, t):
    r = page.data.random
    header = ["#", "Name", "E-mail", "Phone", "Due", "Invoice", "Amount", "Account"]
    rows = []
    for i in range(16):
        cells = [str(i + 1), r.choice(["Berg", "Okafor", "Dubois", "Rossi", "Novak", "Meyer"]),
                 page.email() if r.random() < 0.6 else "—",
                 page.phone() if r.random() < 0.6 else page.keep(),
                 page.keep(), page.keep(), page.keep(),
                 page.iban() if r.random() < 0.4 else page.keep()]
        stripe = t["stripe"] if i % 2 else t["bg"]
        if i == 5:
            stripe = t["warn"]
        rows.append(f'<tr style="background:{stripe}">' + "".join(f"<td>{c}</td>" for c in cells) + "</tr>")
    return f"""<table class="sheet" style="font-size:{page.size()}px">
 <tr style="background:{t['accent']};color:{t['accent_fg']}">{''.join(f'<th>{h}</th>' for h in header)}</tr>
 {''.join(rows)}</table>"""


def terminal(page, t):
    r = page.data.random
    lines = [f"$ git log --format='%an &lt;%ae&gt; %ad' -3",
             f"Anna Berg &lt;{page.email()}&gt; {page.keep()}",
             f"Jonas Meyer &lt;{page.email()}&gt; {page.keep()}",
             f"$ grep -r contact config/",
             f"config/site.yml:  phone: \"{page.phone()}\"",
             f"config/site.yml:  fax: \"{page.phone()}\"",
             f"config/site.yml:  version: {page.keep()}",
             f"config/billing.yml:  iban: {page.iban()}",
             f"config/billing.yml:  vat: {page.keep()}",
             f"$ cat contacts.csv",
             f"name,mail,phone",
             f"okafor,{page.email()},{page.phone()}",
             f"rossi,{page.email()},{page.phone()}",
             f"$ date; uptime",
             f"{page.keep()} load average: 0.42, 0.38, 0.35",
             f"$ ssh deploy@10.0.4.17",
             f"$ "]
    ink = r.choice(["#33ff66", "#e0e0e0", "#ffb000"]) if t["bg"] != "#ffffff" else "#202020"
    bg = "#101010" if t["bg"] != "#ffffff" else "#fdfdf6"
    return f"""<pre style="background:{bg};color:{ink};font-family:'{r.choice(MONO)}';
  font-size:{page.size()}px;padding:14px;margin:0;min-height:760px">{chr(10).join(lines)}</pre>"""


def form(page, t):
    fields = [("Full name", "Anna Berg"), ("E-mail", page.email()), ("Phone", page.phone()),
              ("Mobile", page.phone()), ("Date of birth", page.keep()), ("Customer number", page.keep()),
              ("IBAN", page.iban()), ("Backup e-mail", page.email()), ("Postcode", page.keep())]
    rows = "".join(
        f'<div class="field" style="font-size:{page.size()}px"><label>{name}</label>'
        f'<div class="input">{value}</div></div>' for name, value in fields)
    return f"""<div class="bar" style="background:{t['accent']};color:{t['accent_fg']};font-size:15px">
 Settings › Account</div>
 <div style="display:flex"><div class="side" style="background:{t['panel']}">General<br>Account<br>
 Privacy<br>Billing</div><div style="padding:20px;flex:1">{rows}
 <button style="background:{t['accent']};color:{t['accent_fg']}">Save for {page.email()}</button>
 </div></div>"""


def invoice(page, t):
    r = page.data.random
    items = "".join(
        f"<tr><td>{r.choice(['Consulting', 'Licence', 'Support', 'Travel'])} {page.keep()}</td>"
        f"<td>{r.randint(1, 9)}</td><td>{page.keep()}</td></tr>" for _ in range(5))
    return f"""<div style="padding:28px 48px;font-size:{page.size()}px">
 <div style="display:flex;justify-content:space-between">
  <div><b style="font-size:20px">Example Consulting GmbH</b><br>Hauptstraße 5, {page.keep()}<br>
  Tel. {page.phone()}<br>{page.email()}</div>
  <div style="text-align:right">Invoice {page.keep()}<br>Date {page.keep()}<br>Due {page.keep()}<br>
  VAT ID {page.keep()}</div></div>
 <table class="items" style="font-size:{page.size()}px"><tr style="background:{t['accent']};
  color:{t['accent_fg']}"><th>Item</th><th>Qty</th><th>Amount</th></tr>{items}</table>
 <p>Total {page.keep()} — please pay by {page.keep()}.</p>
 <div class="footer" style="font-size:{page.size()}px;background:{t['panel']}">
  Bank: {page.iban()} · BIC EXAMPLEXXX · Questions: {page.phone()} · {page.email()}<br>
  Also: {page.iban()} · Registered {page.keep()}</div></div>"""


LAYOUTS = {"mail": (mail, 1280, 820), "chat": (chat, 900, 1000), "sheet": (sheet, 1400, 700),
           "terminal": (terminal, 1100, 800), "form": (form, 1000, 780),
           "invoice": (invoice, 1920, 1080)}
# The countries a page of each kind may come from: its national numbers are
# written as people there write them.
REGIONS = {"mail": ["DE", "AT", "CH", "NL"], "chat": ["GB", "NL", "IT", "ES"],
           "sheet": ["US", "GB"], "terminal": ["DE", "AT", "CH"],
           "form": ["FR", "ES", "IT", "CH"], "invoice": ["DE", "AT", "NL", "IT", "ES"]}

MEASURE = """<script>
for (const e of document.querySelectorAll('.mark')) {
  const r = e.getBoundingClientRect();
  e.dataset.box = [r.left, r.top, r.right, r.bottom].join(',');
}
</script>"""


def page_html(layout, theme, seed):
    """The page's HTML and the region its national numbers belong to."""
    data = Data(f"{seed}-{layout}-{theme}")
    page = Page(data, data.random.choice(REGIONS[layout]))
    t = THEMES[theme]
    body = LAYOUTS[layout][0](page, t)
    font = data.random.choice(FONTS)
    return page.region, f"""<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body {{ margin:0; background:{t['bg']}; color:{t['fg']}; font-family:'{font}'; }}
.muted {{ color:{t['muted']}; }}
.bar {{ padding:10px 16px; }}
.row {{ padding:8px 12px; border-bottom:1px solid {t['line']}; }}
.bubble {{ border-radius:14px; padding:7px 12px; margin:5px 0; max-width:70%; }}
table.sheet {{ border-collapse:collapse; margin:6px; }}
table.sheet td, table.sheet th {{ border:1px solid {t['line']}; padding:3px 8px; text-align:left; }}
table.items {{ border-collapse:collapse; width:100%; margin:20px 0; }}
table.items td, table.items th {{ border-bottom:1px solid {t['line']}; padding:6px; text-align:left; }}
.field {{ display:flex; margin:10px 0; align-items:center; }}
.field label {{ width:170px; color:{t['muted']}; }}
.input {{ border:1px solid {t['line']}; background:{t['panel']}; padding:6px 10px; min-width:320px; }}
.side {{ width:180px; padding:20px; line-height:2; }}
button {{ border:0; padding:8px 16px; font-size:14px; margin-top:14px; }}
.footer {{ padding:10px; }}
</style></head><body>{body}{MEASURE}</body></html>"""


def chromium(url, width, height, *extra):
    exe = shutil.which("chromium")
    with tempfile.TemporaryDirectory(prefix="screen-set-") as profile:
        return subprocess.run(
            [exe, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             f"--user-data-dir={profile}", "--hide-scrollbars", "--force-device-scale-factor=1",
             f"--window-size={width},{height}", *extra, url],
            capture_output=True, text=True, timeout=120, cwd=profile)


def ink_box(picture, box):
    """The box of what differs from the most common colour inside `box`:
    the letters of a string whose background is one flat colour."""
    left, top, right, bottom = (int(box[0]), int(box[1]), int(-(-box[2] // 1)), int(-(-box[3] // 1)))
    right, bottom = min(right, picture.width), min(bottom, picture.height)
    if right <= left or bottom <= top:
        return None
    region = picture.crop((left, top, right, bottom))
    background = max(region.getcolors(region.width * region.height))[1]
    mask = Image.new("L", region.size, 0)
    pixels, out = region.load(), mask.load()
    for y in range(region.height):
        for x in range(region.width):
            if sum(abs(a - b) for a, b in zip(pixels[x, y], background)) > 60:
                out[x, y] = 255
    found = mask.getbbox()
    return [left + found[0], top + found[1], left + found[2], top + found[3]] if found else None


def render(out_dir, name, layout, theme, seed):
    import re
    _, width, height = LAYOUTS[layout]
    source = os.path.join(out_dir, name + ".html")
    region, text = page_html(layout, theme, seed)
    with open(source, "w", encoding="utf-8") as f:
        f.write(text)
    url = "file://" + os.path.abspath(source)
    shot = os.path.join(out_dir, name + ".png")
    done = chromium(url, width, height, f"--screenshot={os.path.abspath(shot)}")
    if not os.path.exists(shot):
        raise RuntimeError(f"chromium made no screenshot of {name}: {done.stderr[-500:]}")
    dom = chromium(url, width, height, "--dump-dom").stdout
    picture = Image.open(shot).convert("RGB")
    # What the page shows besides the marks, for telling a part of a planted
    # string from the same letters elsewhere ("example" in a company name).
    rest = re.sub(r'<span class="mark".*?</span>|<script.*?</script>|<style.*?</style>', " ", dom,
                  flags=re.S)
    rest = html.unescape(re.sub(r"<[^>]*>", " ", rest))
    marks = []
    for role, kind, box, text in re.findall(
            r'<span class="mark" data-role="(\w+)" data-kind="(\w+)" data-box="([^"]+)">([^<]*)</span>', dom):
        ink = ink_box(picture, [float(v) for v in box.split(",")])
        if ink:
            marks.append({"role": role, "kind": kind, "text": html.unescape(text), "box": ink})
    with open(os.path.join(out_dir, name + ".json"), "w", encoding="utf-8") as f:
        json.dump({"region": region, "marks": marks, "rest": " ".join(rest.split())}, f, indent=1, ensure_ascii=False)
    os.remove(source)
    return shot


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir")
    parser.add_argument("--seed", default="1")
    parser.add_argument("--pages", help="comma-separated LAYOUT-THEME names; all by default")
    args = parser.parse_args()
    if not shutil.which("chromium"):
        print("skipped: Chromium is not installed (Debian package chromium)")
        return 77
    names = [f"{layout}-{theme}" for layout in LAYOUTS for theme in THEMES]
    if args.pages:
        unknown = set(args.pages.split(",")) - set(names)
        if unknown:
            parser.error(f"no page called {', '.join(sorted(unknown))} ({', '.join(names)})")
        names = args.pages.split(",")
    os.makedirs(args.out_dir, exist_ok=True)
    for name in names:
        layout, theme = name.split("-")
        render(args.out_dir, name, layout, theme, args.seed)
        print(os.path.join(args.out_dir, name + ".png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
