#!/usr/bin/env python3
"""Small files for talvenor-cli scan's tests, each with numbers planted
where a reader could miss them: a number split across runs of one cell or
paragraph, a soft line break of quoted-printable, a base64 body in Big5.

    make_scan_fixtures.py DIR
"""
import base64
import gzip
import sys
import zipfile
from email.message import EmailMessage
from email.policy import SMTP
from pathlib import Path

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>"""


def xlsx(path):
    # Sheet "客戶" B2: a shared string whose number is split across two
    # runs; C3: an inline string; Sheet "Other" A1: a plain shared string.
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("xl/workbook.xml", """<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="客戶" sheetId="1" r:id="rId1"/><sheet name="Other" sheetId="2" r:id="rId2"/></sheets>
</workbook>""")
        z.writestr("xl/_rels/workbook.xml.rels", """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="worksheet" Target="worksheets/sheet2.xml"/>
</Relationships>""")
        z.writestr("xl/sharedStrings.xml", """<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>身分證字號</t></si>
<si><r><rPr><b/></rPr><t>A1234</t></r><r><t>56789</t></r></si>
<si><t>F912345678</t></si>
</sst>""")
        z.writestr("xl/worksheets/sheet1.xml", """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c></row>
<row r="2"><c r="A2"><v>12</v></c><c r="B2" t="s"><v>1</v></c></row>
<row r="3"><c r="C3" t="inlineStr"><is><t>B123456780</t></is></c></row>
</sheetData></worksheet>""")
        z.writestr("xl/worksheets/sheet2.xml", """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>2</v></c></row>
</sheetData></worksheet>""")


def docx(path):
    # Paragraph 2 holds a number split across three runs.
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("word/document.xml", """<?xml version="1.0" encoding="UTF-8"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>
<w:p><w:r><w:t>Contract</w:t></w:r></w:p>
<w:p><w:r><w:t xml:space="preserve">holder A12</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>3456</w:t></w:r><w:r><w:t>789 signed</w:t></w:r></w:p>
<w:p/>
<w:p><w:r><w:t>witness A800000014</w:t></w:r></w:p>
</w:body></w:document>""")


def pptx(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        for number, text in ((1, "Title"), (2, "B1234<split/>56780")):
            runs = "".join(f"<a:r><a:t>{part}</a:t></a:r>" for part in text.split("<split/>"))
            z.writestr(f"ppt/slides/slide{number}.xml", f"""<?xml version="1.0" encoding="UTF-8"?>
<p:sld xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"
 xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><p:cSld><p:spTree><p:sp><p:txBody>
<a:p><a:r><a:t>first</a:t></a:r></a:p><a:p>{runs}</a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>""")


def opendocument(path, mimetype, body):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("mimetype", mimetype, compress_type=zipfile.ZIP_STORED)
        z.writestr("META-INF/manifest.xml", """<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">
<manifest:file-entry manifest:full-path="/" manifest:media-type="%s"/>
<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
</manifest:manifest>""" % mimetype)
        z.writestr("content.xml", """<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><office:body>%s</office:body></office:document-content>""" % body)


def pdf(path, pages):
    """A PDF whose pages each show one line of text in Helvetica."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None,
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for text in pages:
        stream = b"BT /F1 12 Tf 72 720 Td (" + text.encode("ascii") + b") Tj ET"
        objects.append(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                       b"/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % len(objects))
        kids.append(b"%d 0 R" % len(objects))
    objects[1] = b"<< /Type /Pages /Kids [" + b" ".join(kids) + b"] /Count %d >>" % len(pages)
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    Path(path).write_bytes(bytes(out))


def mail_qp(path):
    # Quoted-printable with a soft line break inside the number.
    body = ("Dear customer, your record shows the ID number A1234=\n56789 and "
            "nothing else.=0AThanks\n")
    Path(path).write_bytes((
        "From: clerk@example.com\nTo: office@example.com\nSubject: record\n"
        "Message-ID: <qp-1@example.com>\nMIME-Version: 1.0\n"
        "Content-Type: text/plain; charset=utf-8\n"
        "Content-Transfer-Encoding: quoted-printable\n\n" + body).encode("ascii"))


def mail_base64(path):
    # multipart: part 1 plain ASCII, part 2 a base64 body in Big5.
    message = EmailMessage()
    message["From"] = "clerk@example.com"
    message["To"] = "office@example.com"
    message["Subject"] = "records"
    message["Message-ID"] = "<b64-1@example.com>"
    message.set_content("nothing here\n")
    message.add_alternative("身分證號碼 F912345678 請查收\n".encode("big5"), maintype="text",
                            subtype="plain", cte="base64",
                            params={"charset": "big5"})
    Path(path).write_bytes(message.as_bytes(policy=SMTP))


def mbox(path):
    first = ("From clerk@example.com Mon Jan  1 00:00:00 2024\n"
             "From: clerk@example.com\nSubject: one\nMessage-ID: <m1@example.com>\n\n"
             "no number\n\n")
    second = ("From clerk@example.com Tue Jan  2 00:00:00 2024\n"
              "From: clerk@example.com\nSubject: two\nMessage-ID: <m2@example.com>\n"
              "Content-Type: text/plain; charset=us-ascii\n"
              "Content-Transfer-Encoding: base64\n\n"
              + base64.encodebytes(b"number B123456780 here\n").decode("ascii") + "\n")
    Path(path).write_text(first + second)


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    xlsx(out / "people.xlsx")
    docx(out / "contract.docx")
    pptx(out / "slides.pptx")
    opendocument(out / "sheet.ods", "application/vnd.oasis.opendocument.spreadsheet",
                 "<office:spreadsheet><table:table table:name=\"名單\">"
                 "<table:table-row><table:table-cell table:number-columns-repeated=\"2\"/>"
                 "<table:table-cell><text:p>x</text:p></table:table-cell></table:table-row>"
                 "<table:table-row><table:table-cell/><table:table-cell>"
                 "<text:p>A1234<text:span>56789</text:span></text:p></table:table-cell></table:table-row>"
                 "</table:table></office:spreadsheet>")
    opendocument(out / "letter.odt", "application/vnd.oasis.opendocument.text",
                 "<office:text><text:h>Letter</text:h><text:p>to <text:span>B12345</text:span>6780"
                 "</text:p></office:text>")
    pdf(out / "report.pdf", ["first page, nothing", "holder A123456789 on page two"])
    mail_qp(out / "qp.eml")
    mail_base64(out / "base64.eml")
    mbox(out / "archive.mbox")
    with gzip.open(out / "log.txt.gz", "wb") as g:
        g.write(b"line one\n" * 1000 + b"user F912345678\n")
    # A damaged one: an archive cut in half.
    whole = (out / "people.xlsx").read_bytes()
    (out / "damaged.xlsx").write_bytes(whole[: len(whole) // 2])


if __name__ == "__main__":
    main()
