// A stand-in for an installed ELSTER library, built as a shared object of its own and loaded by
// the tests through the program's loader. It records the calls it gets (never a PIN's value) and
// answers the processing call with the code the test sets.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace {

// Maps each open handle to its content. A handle is in the map from EricRueckgabepufferErzeugen
// until EricRueckgabepufferFreigeben, so its presence alone decides whether a handle is valid.
std::map<int32_t, std::string> puffer;
int32_t nächster = 0;
int32_t vorgangCode = 0;
// Each entry ends in a semicolon. Nothing here empties the text, not even EricBeende, so entries
// of earlier calls stay in front of new ones.
std::string protokoll;

// Replaces the content of an open buffer. An unknown handle is ignored: without the check,
// operator[] would create a buffer and falsify the count in AttrappeOffenePuffer.
void Setzen(int32_t p, const std::string& s)
{
    if (puffer.count(p))
        puffer[p] = s;
}

// Gives the text between the first a and the next e after it. In "<A>th</A>" the tags are found at
// 0 and 5, so two characters from position 3 are taken: "th". A missing tag gives the same empty
// string as an empty element.
std::string Zwischen(const std::string& t, const std::string& a, const std::string& e)
{
    const auto i = t.find(a);
    if (i == std::string::npos)
        return {};
    const auto j = t.find(e, i + a.size());
    return j == std::string::npos ? std::string() : t.substr(i + a.size(), j - i - a.size());
}

// The caller passes a pointer to its own structure, so the order and types of the fields must
// match the caller's layout exactly. The same holds for Krypto.
struct Druck {
    int32_t version, vorschau, dritter;
    const char *pdf, *fuss, *dritterText;
};
struct Krypto {
    int32_t version, zertifikat;
    const char* pin;
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void AttrappeVorgangCode(int32_t code) { vorgangCode = code; }
// The pointer leads into protokoll itself; a later call that adds an entry can invalidate it, so
// copy the text first.
__attribute__((visibility("default"))) const char* AttrappeProtokoll() { return protokoll.c_str(); }
__attribute__((visibility("default"))) int32_t AttrappeOffenePuffer() { return int32_t(puffer.size()); }

__attribute__((visibility("default"))) int32_t EricInitialisiere(const char*, const char*) { protokoll += "Init;"; return 0; }
__attribute__((visibility("default"))) int32_t EricBeende() { protokoll += "Ende;"; return 0; }
__attribute__((visibility("default"))) int32_t EricEinstellungSetzen(const char* k, const char* w)
{
    protokoll += std::string("Einstellung ") + k + "=" + w + ";";
    return 0;
}
__attribute__((visibility("default"))) int32_t EricRueckgabepufferErzeugen()
{
    // Counts up before use, so the first handle is 1. A freed number is not given out again, and a
    // stale handle stays unknown.
    puffer[++nächster] = {};
    return nächster;
}
// Counts bytes, not characters: "Ä" in UTF-8 counts as two. An unknown handle gives 0 like an
// empty buffer; only EricRueckgabepufferInhalt tells them apart, by null.
__attribute__((visibility("default"))) int32_t EricRueckgabepufferLaenge(int32_t p) { return puffer.count(p) ? int32_t(puffer[p].size()) : 0; }
__attribute__((visibility("default"))) const char* EricRueckgabepufferInhalt(int32_t p) { return puffer.count(p) ? puffer[p].c_str() : nullptr; }
// erase returns how many entries it removed, so freeing a handle twice gives 1 the second time.
__attribute__((visibility("default"))) int32_t EricRueckgabepufferFreigeben(int32_t p) { return puffer.erase(p) ? 0 : 1; }
__attribute__((visibility("default"))) int32_t EricHoleFinanzamtLandNummern(int32_t p)
{
    Setzen(p, "<L><FinanzamtLand><FinanzamtLandNummer>28</FinanzamtLandNummer><Name>Baden-W\xC3\xBCrttemberg</Name></FinanzamtLand></L>");
    return 0;
}
__attribute__((visibility("default"))) int32_t EricHoleFinanzaemter(const char*, int32_t p)
{
    Setzen(p, "<F><Finanzamt><BuFaNummer>2893</BuFaNummer><Name>Stuttgart I</Name></Finanzamt></F>");
    return 0;
}
__attribute__((visibility("default"))) int32_t EricMakeElsterStnr(const char* s, const char* land, const char* bufa, int32_t p)
{
    protokoll += std::string("Stnr ") + s + " " + land + " " + bufa + ";";
    // The answer is the same for any input; what the caller passed shows only in the protocol.
    Setzen(p, "2893081508152");
    return 0;
}
__attribute__((visibility("default"))) int32_t EricGetHandleToCertificate(int32_t* h, int32_t* pin, const char* pfad)
{
    // The handle 7 set below is the one EricGetPublicKey insists on.
    protokoll += std::string("Zertifikat ") + pfad + ";";
    *h = 7;
    *pin = 1;
    return 0;
}
__attribute__((visibility("default"))) int32_t EricCloseHandleToCertificate(int32_t h)
{
    protokoll += "Schliessen " + std::to_string(h) + ";";
    return 0;
}
__attribute__((visibility("default"))) int32_t EricGetPublicKey(const Krypto* k, int32_t p)
{
    // Any PIN that is not empty passes. The order matters: k is tested before its fields, and the
    // pointer before its first character.
    if (!k || k->zertifikat != 7 || !k->pin || !*k->pin)
        return 610201101;
    Setzen(p, "SCHLUESSEL");
    return 0;
}
__attribute__((visibility("default"))) int32_t EricHoleZertifikatEigenschaften(int32_t, const char*, int32_t p)
{
    Setzen(p, "<Signaturzertifikateigenschaften><AusgestelltAm>20250102</AusgestelltAm></Signaturzertifikateigenschaften>");
    return 0;
}
__attribute__((visibility("default"))) int32_t EricCreateTH(const char* daten, const char* verfahren, const char* datenart, const char* vorgang,
                                                            const char* testmerker, const char* hersteller, const char* lieferant,
                                                            const char* version, const char* schluessel, int32_t p)
{
    protokoll += std::string("TH ") + verfahren + " " + datenart + " " + vorgang + " test=" + testmerker + " hersteller=" + hersteller
                 + " version=" + version + " schluessel=" + schluessel + ";";
    // The supplier goes in unchanged and ahead of the data, where EricBearbeiteVorgang looks for
    // it.
    Setzen(p, std::string("<Elster><TransferHeader><DatenLieferant>") + lieferant + "</DatenLieferant></TransferHeader>" + daten + "</Elster>");
    return 0;
}
__attribute__((visibility("default"))) int32_t EricBearbeiteVorgang(const char* daten, const char* datenart, int32_t flags, const Druck* d,
                                                                    const Krypto* k, int32_t, int32_t r, int32_t a)
{
    // Logs a dash for a null structure. For the certificate only the handle is written, which
    // keeps the PIN out.
    protokoll += std::string("Vorgang ") + datenart + " flags=" + std::to_string(flags) + " druck=" + (d ? d->pdf : "-")
                 + " krypto=" + (k ? std::to_string(k->zertifikat) : "-") + ";";
    protokoll += std::string("Lieferant=") + Zwischen(daten, "<DatenLieferant>", "</DatenLieferant>") + ";";
    // Takes the first Name in the whole document, so one in the supplier's part of the header wins
    // over one in the data.
    protokoll += std::string("Name=") + Zwischen(daten, "<Name>", "</Name>") + ";";
    // Only these three codes fill buffers; with any other, 0 included, r and a stay as they were.
    if (vorgangCode == 610001002)
        Setzen(r, "<Fehler><Text>Kz81 ist ung\xC3\xBCltig</Text><Text>zweiter</Text></Fehler>");
    else if (vorgangCode == 610101210) {
        // The two buffers get different texts so that a mix-up of r and a shows.
        Setzen(r, "<A>th</A>");
        Setzen(a, "<A>srv</A>");
    } else if (vorgangCode == 610101292)
        Setzen(r, "<A>nh</A>");
    return vorgangCode;
}
__attribute__((visibility("default"))) int32_t EricGetErrormessagesFromXMLAnswer(const char* xml, int32_t p1, int32_t p2, int32_t p3, int32_t p4)
{
    // Each target gets its own prefix: "<A>srv</A>" gives "1-srv", "N-srv", "T-srv" and "U-srv",
    // so swapped buffers are noticed.
    const std::string inhalt = Zwischen(xml, "<A>", "</A>");
    Setzen(p1, "1-" + inhalt);
    Setzen(p2, "N-" + inhalt);
    Setzen(p3, "T-" + inhalt);
    Setzen(p4, "U-" + inhalt);
    return 0;
}
__attribute__((visibility("default"))) int32_t EricHoleFehlerText(int32_t code, int32_t p)
{
    if (code == 610301200) {
        Setzen(p, "Fehler \xC3\x84nderung");
        return 0;
    }
    // The failure code 610301200 has a text of its own that a second call can fetch; 610201101
    // answers with itself and has none.
    return code == 610201101 ? 610201101 : 610301200;
}
__attribute__((visibility("default"))) int32_t EricVersion(int32_t p)
{
    Setzen(p, "<V><Bibliothek><Name>a.so</Name><Produktversion>1</Produktversion><Dateiversion>2</Dateiversion></Bibliothek>"
              "<Bibliothek><Name>b.so</Name><Produktversion>3</Produktversion><Dateiversion>4</Dateiversion></Bibliothek></V>");
    return 0;
}
}
