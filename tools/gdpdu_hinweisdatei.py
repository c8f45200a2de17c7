# Writes the hint file for the tax-audit data handover as a small PDF (Helvetica, WinAnsi).
lines = [
 ("Helvetica-Bold", 16, "QZ-Buch: Hinweise zur Datenüberlassung (GDPdU)"),
 ("Helvetica", 11, ""),
 ("Helvetica-Bold", 12, "Was erzeugt wird"),
 ("Helvetica", 11, "Für jedes gewählte Geschäftsjahr legt QZ-Buch unter dem Datenverzeichnis zwei Dinge an:"),
 ("Helvetica", 11, "1. Archiv/JahrJJJJQZBUnnn.MDB: eine SQLite-Datenbank mit den Daten nur dieses Jahres"),
 ("Helvetica", 11, "   und abgeleiteten Tabellen (Journal mit Splittbuchungen, Konten mit Kontenwerten,"),
 ("Helvetica", 11, "   Kontoblätter, Buchungshistorie). Sie dient der internen Kontrolle."),
 ("Helvetica", 11, "2. Archiv/Mandantnnn/JJJJ/: die Datei index.xml, die Beschreibungsdatei"),
 ("Helvetica", 11, "   gdpdu-01-08-2002.dtd und je Tabelle eine CSV-Datei."),
 ("Helvetica", 11, ""),
 ("Helvetica-Bold", 12, "Aufbau der CSV-Dateien"),
 ("Helvetica", 11, "- Zeichensatz ANSI (Windows-1252), Zeilenende CR LF, Trennzeichen Semikolon."),
 ("Helvetica", 11, "- Texte stehen in doppelten Anführungszeichen; ein Anführungszeichen im Text wird verdoppelt."),
 ("Helvetica", 11, "- Zahlen mit Dezimalkomma und ohne Tausenderpunkt, Datumsangaben als TT.MM.JJJJ."),
 ("Helvetica", 11, "- Wahrheitswerte als 1 (ja) und 0 (nein)."),
 ("Helvetica", 11, "- Auf Wunsch enthält die erste Zeile die Spaltennamen (index.xml beginnt dann bei Zeile 2)."),
 ("Helvetica", 11, ""),
 ("Helvetica-Bold", 12, "Übergabe an die Betriebsprüfung"),
 ("Helvetica", 11, "Kopieren Sie das komplette Jahresverzeichnis (index.xml, DTD und alle CSV-Dateien)"),
 ("Helvetica", 11, "auf einen Datenträger. Die Prüfsoftware liest zuerst index.xml; dort sind jede Tabelle"),
 ("Helvetica", 11, "und jede Spalte mit Typ, Länge und Nachkommastellen beschrieben. Die Funktion"),
 ("Helvetica", 11, "\"Zusätzlich Daten auf externes Laufwerk kopieren\" der Archivierung erledigt das und legt"),
 ("Helvetica", 11, "diese Hinweisdatei dazu. Die SQLite-Datenbank wird nur auf Wunsch mitkopiert."),
 ("Helvetica", 11, ""),
 ("Helvetica-Bold", 12, "Vor der Archivierung"),
 ("Helvetica", 11, "Buchen Sie das Jahr vollständig, schreiben Sie die Buchungen fest und schließen Sie die"),
 ("Helvetica", 11, "Monate ab. Angaben zu Firma, Ort und ein Hinweis werden in index.xml übernommen."),
]
def esc(s):
    return s.replace("\\","\\\\").replace("(","\\(").replace(")","\\)")
content = "BT\n"
y = 800
for font, size, text in lines:
    f = "/F2" if font.endswith("Bold") else "/F1"
    content += f"{f} {size} Tf 1 0 0 1 56 {y} Tm ({esc(text)}) Tj\n"
    y -= size + 7
content += "ET\n"
cb = content.encode("cp1252")
objs = [
 b"<< /Type /Catalog /Pages 2 0 R >>",
 b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
 b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> /Contents 4 0 R >>",
 b"<< /Length %d >>\nstream\n" % len(cb) + cb + b"endstream",
 b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
 b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
 b"<< /Title (Hinweise zur Datenueberlassung) /Producer (QZ-Buch) >>",
]
out = b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"
offs = []
for i, o in enumerate(objs, 1):
    offs.append(len(out))
    out += b"%d 0 obj\n" % i + o + b"\nendobj\n"
x = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs)+1)
for o in offs:
    out += b"%010d 00000 n \n" % o
out += b"trailer\n<< /Size %d /Root 1 0 R /Info 7 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs)+1, x)
import os, sys
ziel = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "share", "qzbuch", "gdpdu", "GDPdU-Erläuterungen.pdf")
open(ziel, "wb").write(out)
