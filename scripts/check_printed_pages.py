#!/usr/bin/env python3
"""Prints every kind of page on every paper and checks what a workshop printer would get wrong.

For each kind, paper (A5, A4, A3, portrait and landscape) and set of settings, runs
`nilgo-cli print`, renders every page with `pdftoppm -r 100` and checks:
  - no ink within 5 mm of any edge of the sheet;
  - (coded map) no row heading ends a column: the last grey heading band of a column is
    followed by a colour line (its grey number box at the column's left edge);
  - (traditional map) the lowest row heading of a page has cells below it.
Prints one line per job and the totals; exits 1 when any page fails.

  scripts/check_printed_pages.py --cli build/cli/nilgo-cli --design resources/sample.bmp \\
      [--design LONG_NAMED.bmp] [--settings NAME=FILE ...] [--no-defaults]
      [--kinds coded-map,...] [--keep] --work DIR
"""
import argparse
import os
import re
import subprocess
import sys

DPI = 100
EDGE_MM = 5.0
MARGIN_MM = 6.0  # the page set-up's margins: the printable area starts here
FOOTER_MM = 5.0  # the footer band at the bottom of the printable area
INK = 200  # grey levels below this are ink (the heading grey is 230)
KINDS = ["coded-map", "checkered", "traditional", "colour-card", "palette-report",
         "brief-report", "picture"]
PAPERS = ["A5", "A4", "A3"]


def px(mm):
    return mm / 25.4 * DPI


# Every grey level mapped to "." when it is blank paper.
PAPER = bytes(ord(".") if v >= 245 else ord("x") for v in range(256))


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    # P5 <w> <h> <max>\n<bytes>
    m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    w, h = int(m.group(1)), int(m.group(2))
    return w, h, data[m.end():m.end() + w * h]


def edge_ink(w, h, pixels):
    band = int(px(EDGE_MM))  # whole pixels inside the 5 mm band
    for y in range(h):
        row = pixels[y * w:(y + 1) * w]
        if y < band or y >= h - band:
            if min(row) < INK:
                return True
        elif min(row[:band]) < INK or min(row[w - band:]) < INK:
            return True
    return False


# Every grey level mapped to G when it is the light grey of the heading bands and boxes.
GREY = bytes(ord("G") if 215 <= v <= 240 else ord(".") for v in range(256))


def coded_map_faults(w, h, pixels, columns, page_one_top):
    """Columns whose last heading band is not followed by a colour line."""
    left0, top0 = px(MARGIN_MM), px(MARGIN_MM)
    width_units = (w / DPI * 25.4 - 2 * MARGIN_MM) * 100
    bottom = int(h - px(MARGIN_MM) - px(FOOTER_MM))
    faults = 0
    greys = pixels.translate(GREY)
    for i in range(columns):
        left = int(left0 + px(i * width_units / columns / 100))
        right = int(left0 + px(((i + 1) * width_units / columns - 400) / 100))
        span = max(1, right - left)
        bands = []  # rows of wide grey
        for y in range(int(top0 + page_one_top), bottom):
            if greys.count(b"G", y * w + left, y * w + right) >= 0.5 * span:
                bands.append(y)
        if not bands:
            continue
        # The last band's bottom, then a colour box below it: grey at the column's left edge
        # on a row that is not a band. A band at the column's top heads a row continued from
        # the column before, whose runs may go on without a new colour.
        last = bands[-1]
        band_set = set(bands)
        start = last
        while start - 1 in band_set:
            start -= 1
        if start <= int(top0 + page_one_top) + 3:
            continue
        boxed = False
        for y in range(last + 1, bottom):
            if y in band_set:
                continue
            edge = int(px(1.0))
            if greys.count(b"G", y * w + left, y * w + left + edge) >= edge // 2 + 1:
                boxed = True
                break
        if not boxed:
            faults += 1
    return faults


def words(pdf):
    """Per page: the sheet (w, h) in points and its words (xMin, yMin, xMax, yMax, text)."""
    xml = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True).stdout
    pages = []
    for part in xml.split("<page ")[1:]:
        m = re.match(r'width="([\d.]+)" height="([\d.]+)"', part)
        ws = [(float(a), float(b), float(c), float(d), t) for a, b, c, d, t in re.findall(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
            part)]
        pages.append(((float(m.group(1)), float(m.group(2))), ws))
    return pages


def traditional_fault(w, h, pixels, sheet, page_words):
    """Whether the lowest row heading of the page has no cells below it."""
    pt = DPI / 72.0
    footer_top = sheet[1] - (MARGIN_MM + FOOTER_MM) / 25.4 * 72
    heading_x = (MARGIN_MM + 5.0) / 25.4 * 72
    headings = [wd for wd in page_words
                if wd[3] < footer_top and wd[3] - wd[1] > 8 and abs(wd[0] - heading_x) < 12
                and wd[4].strip().isdigit()]
    if not headings:
        return False
    lowest = max(headings, key=lambda wd: wd[3])
    y0 = int(lowest[3] * pt) + 2
    for y in range(y0, min(h, y0 + int(px(4)))):
        row = pixels[y * w + int(px(MARGIN_MM)):y * w + w - int(px(MARGIN_MM))]
        if len(row) - row.translate(PAPER).count(b".") > 5:
            return False
    return True


def read_settings(path):
    values = {}
    if path:
        for line in open(path, encoding="utf-8"):
            if "=" in line:
                k, v = line.split("=", 1)
                values[k.strip()] = v.strip()
    return values


def coded_columns(settings, sheet_w_pt):
    asked = int(settings.get("ColumnCountInKodbandi", "2"))
    tab = max(0, int(settings.get("TabSize", "0")))
    width_units = int((sheet_w_pt / 72 * 25.4 - 2 * MARGIN_MM) * 100)
    least = max(4400, 3 * tab + 1100 + 400)  # as CodedMapColumnsFor
    return max(1, min(asked, width_units // least, 10))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", required=True)
    ap.add_argument("--design", action="append", required=True)
    ap.add_argument("--settings", action="append", default=[], help="NAME=FILE")
    ap.add_argument("--kinds", default=",".join(KINDS))
    ap.add_argument("--work", required=True)
    ap.add_argument("--keep", action="store_true", help="keep the PDFs")
    ap.add_argument("--no-defaults", action="store_true", help="only the --settings files")
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    env = dict(os.environ, NILGO_DATA_DIR=os.path.join(a.work, "data"), QT_QPA_PLATFORM="offscreen")
    sets = ([] if a.no_defaults else [("defaults", None)]) + \
        [tuple(s.split("=", 1)) for s in a.settings]
    totals = {"jobs": 0, "pages": 0, "edge": 0, "columns": 0, "headings": 0, "failed": 0}
    for design in a.design:
        for name, settings_file in sets:
            settings = read_settings(settings_file)
            props = settings.get("PrintPropertiesInKodbandi", "1") == "1"
            for kind in a.kinds.split(","):
                for paper in PAPERS:
                    for landscape in (False, True):
                        tag = "%s %s %s%s %s" % (os.path.basename(design), name, paper,
                                                 " landscape" if landscape else "", kind)
                        pdf = os.path.join(a.work, "job.pdf")
                        cmd = [a.cli, "print", kind, design, "-o", pdf, "--paper", paper]
                        if landscape:
                            cmd.append("--landscape")
                        if settings_file:
                            cmd += ["--settings", settings_file]
                        run = subprocess.run(cmd, capture_output=True, text=True, env=env)
                        if run.returncode != 0:
                            print("FAIL %s: %s" % (tag, run.stderr.strip()))
                            totals["failed"] += 1
                            continue
                        prefix = os.path.join(a.work, "pg")
                        for f in os.listdir(a.work):
                            if f.startswith("pg"):
                                os.remove(os.path.join(a.work, f))
                        subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", pdf, prefix], check=True)
                        pages = sorted(f for f in os.listdir(a.work) if f.startswith("pg"))
                        info = words(pdf) if kind in ("coded-map", "traditional") else []
                        edge = heading = columns_seen = 0
                        for n, f in enumerate(pages):
                            w, h, pixels = read_pgm(os.path.join(a.work, f))
                            if edge_ink(w, h, pixels):
                                edge += 1
                            if kind == "coded-map":
                                c = coded_columns(settings, info[n][0][0])
                                top = px(55.5) if (n == 0 and props) else 0
                                columns_seen += c
                                heading += coded_map_faults(w, h, pixels, c, top)
                            elif kind == "traditional":
                                columns_seen += 1
                                heading += traditional_fault(w, h, pixels, info[n][0], info[n][1])
                        totals["jobs"] += 1
                        totals["pages"] += len(pages)
                        totals["edge"] += edge
                        totals["columns"] += columns_seen
                        totals["headings"] += heading
                        print("%-70s %4d pages, %3d with ink at the edge%s" % (
                            tag, len(pages), edge,
                            ", %d of %d columns end in a heading" % (heading, columns_seen)
                            if kind in ("coded-map", "traditional") else ""), flush=True)
                        if a.keep:
                            os.rename(pdf, os.path.join(a.work, tag.replace(" ", "_") + ".pdf"))
    print("total: %(jobs)d jobs, %(pages)d pages, %(edge)d pages with ink within 5 mm of an edge, "
          "%(headings)d of %(columns)d columns ending in a heading, %(failed)d jobs refused" % totals)
    return 1 if totals["edge"] or totals["headings"] or totals["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
