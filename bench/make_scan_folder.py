#!/usr/bin/env python3
"""A folder of mixed files for scripts/bench-scan: text, .gz, .xlsx,
.docx, .pdf and .eml in turn, each holding prose with numbers planted in
it, in sub-folders of 100 files.

    make_scan_folder.py DIR [FILES (default 2000)] [NUMBERS-FILE]

NUMBERS-FILE holds valid numbers, one a line (talvenor-cli generate);
without it the same few are used.
"""
import gzip
import random
import sys
import zipfile
from email.message import EmailMessage
from email.policy import SMTP
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "cli"))
import make_scan_fixtures as fixtures  # noqa: E402

WORDS = ("the report lists customers by branch and date of the last visit "
         "客戶 資料 地址 電話 訂單 編號 2024-03-01 total 1,234.50 NT$ "
         "phone 0912-345-678 order 20240301123 shipped").split()


def prose(rng, numbers, words, every=40):
    out = []
    for i in range(words):
        out.append(rng.choice(WORDS))
        if i % every == every - 1:
            out.append(rng.choice(numbers))
    return " ".join(out)


def xlsx(path, rng, numbers):
    rows = []
    strings = []
    for r in range(1, 201):
        cells = []
        for c, column in enumerate("ABCD"):
            text = rng.choice(numbers) if c == 1 else prose(rng, numbers, 4, 1000)
            strings.append(text)
            cells.append(f'<c r="{column}{r}" t="s"><v>{len(strings) - 1}</v></c>')
        rows.append(f'<row r="{r}">{"".join(cells)}</row>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", fixtures.CONTENT_TYPES)
        z.writestr("xl/workbook.xml", '<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
        z.writestr("xl/sharedStrings.xml",
                   "<sst>" + "".join(f"<si><t>{s}</t></si>" for s in strings) + "</sst>")
        z.writestr("xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + "".join(rows) + "</sheetData></worksheet>")


def docx(path, rng, numbers):
    paragraphs = "".join(
        f"<w:p><w:r><w:t>{prose(rng, numbers, 60)}</w:t></w:r></w:p>" for _ in range(150))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", fixtures.CONTENT_TYPES)
        z.writestr("word/document.xml", f'<w:document xmlns:w="w"><w:body>{paragraphs}</w:body></w:document>')


def eml(path, rng, numbers, index):
    message = EmailMessage()
    message["From"] = "clerk@example.com"
    message["Subject"] = f"records {index}"
    message["Message-ID"] = f"<bench-{index}@example.com>"
    text = "\n".join(prose(rng, numbers, 60) for _ in range(100))
    message.set_content(text, cte="quoted-printable" if index % 2 else "base64")
    Path(path).write_bytes(message.as_bytes(policy=SMTP))


def main():
    out = Path(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    numbers = (Path(sys.argv[3]).read_text().split() if len(sys.argv) > 3
               else ["A123456789", "B123456780", "F912345678", "A800000014"])
    rng = random.Random(29)
    for index in range(count):
        folder = out / f"{index // 100:03d}"
        folder.mkdir(parents=True, exist_ok=True)
        kind = index % 6
        name = folder / f"f{index:05d}"
        if kind == 0:
            Path(f"{name}.txt").write_text("\n".join(prose(rng, numbers, 60) for _ in range(200)))
        elif kind == 1:
            with gzip.open(f"{name}.log.gz", "wt") as g:
                g.write("\n".join(prose(rng, numbers, 60) for _ in range(200)))
        elif kind == 2:
            xlsx(f"{name}.xlsx", rng, numbers)
        elif kind == 3:
            docx(f"{name}.docx", rng, numbers)
        elif kind == 4:
            # Helvetica's text in a PDF is ASCII here: the prose without CJK.
            pages = [" ".join(w for w in prose(rng, numbers, 80).split() if w.isascii())
                     .replace("(", "").replace(")", "") for _ in range(5)]
            fixtures.pdf(f"{name}.pdf", pages)
        else:
            eml(f"{name}.eml", rng, numbers, index)


if __name__ == "__main__":
    main()
