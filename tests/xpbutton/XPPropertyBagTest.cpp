// Stored properties: writing order, defaults of a missing key, the new-control settings, and
// the bag as bytes.
#include <gtest/gtest.h>

#include "XPTestHelfer.h"

using namespace xptest;

namespace {

// Follows a new button through InitProperties, a first save, a load and a second save, because
// HAND changes on that way.
TEST(XPGespeichert, NewControlSettingsAndWritingOrder)
{
    QZXPButton b;
    b.InitProperties(QStringLiteral("Befehl1"));
    EXPECT_EQ(b.Caption(), QStringLiteral("Befehl1"));
    EXPECT_EQ(b.ButtonType(), QZXPButton::WindowsXP);
    EXPECT_EQ(b.MaskColor(), 0xFFFFFFu);
    EXPECT_EQ(b.BackColor(), 0xFFFFFFu);
    EXPECT_EQ(b.BackOver(), 0xFFFFFFu);
    EXPECT_EQ(b.ForeColor(), TranslateColor(XPSystemfarbe::Buttontext));
    // Colours are stored as 0xBBGGRR, so this is blue, not red.
    EXPECT_EQ(b.ForeOver(), 0xFF0000u);
    EXPECT_EQ(b.ColorScheme(), QZXPButton::UseWindows);
    EXPECT_TRUE(b.Enabled());
    EXPECT_TRUE(b.ShowFocusRect());
    EXPECT_TRUE(b.UseMaskColor());
    EXPECT_EQ(b.FontName(), QStringLiteral("MS Sans Serif"));

    XPPropertyBag bag;
    b.WriteProperties(bag);
    // The order of the list is part of the check. ImageIndex is absent because it is 0 here, and
    // only another value is written, after URL.
    EXPECT_EQ(bag.keys(), (QStringList{"BTYPE", "TX", "ENAB", "FONT", "COLTYPE", "FOCUSR", "BCOL", "BCOLO", "FCOL",
                                       "FCOLO", "MCOL", "MPTR", "MICON", "PICN", "PICH", "UMCOL", "SOFT", "PICPOS",
                                       "NGREY", "FX", "HAND", "CHECK", "VALUE", "URL"}));
    EXPECT_TRUE(bag.ReadProperty(QStringLiteral("HAND")).toBool());

    // Saved and loaded once, the control stores HAND False.
    QZXPButton geladen;
    // HAND is true only after InitProperties. Reading does not bring it back, although the bag
    // holds True.
    geladen.ReadProperties(bag);
    XPPropertyBag wieder;
    geladen.WriteProperties(wieder);
    EXPECT_FALSE(wieder.ReadProperty(QStringLiteral("HAND")).toBool());
    // This tells a stored False apart from a key that was left out.
    EXPECT_TRUE(wieder.contains(QStringLiteral("HAND")));
}

TEST(XPGespeichert, MissingKeysTakeTheirDefaults)
{
    // Every property set away from its default first: a missing key must reset it.
    QZXPButton b;
    b.setButtonType(QZXPButton::Mac);
    b.setCaption(QStringLiteral("&Alt"));
    b.setEnabled(false);
    b.setColorScheme(QZXPButton::Custom);
    b.setShowFocusRect(false);
    b.setMaskColor(0xFF00FF);
    b.setMousePointer(11);
    b.setPictureNormal(QImage(4, 4, QImage::Format_RGB32));
    b.setPictureOver(QImage(4, 4, QImage::Format_RGB32));
    b.setUseMaskColor(false);
    b.setSoftBevel(true);
    b.setPicturePosition(QZXPButton::cbBottom);
    b.setUseGreyscale(true);
    b.setSpecialEffect(QZXPButton::cbShadowed);
    b.setCheckBoxBehaviour(true);
    b.setValue(true);
    b.setUrl(QStringLiteral("https://example.org/"));
    b.setImageIndex(4);
    XPPropertyBag bag;
    // Only these two keys are present. The colours for mouse-over are missing on purpose and must
    // take the values just read, so BCOL and FCOL have to be read before BCOLO and FCOLO.
    bag.WriteProperty(QStringLiteral("BCOL"), 0x123456u);
    bag.WriteProperty(QStringLiteral("FCOL"), 0x654321u);
    b.ReadProperties(bag);
    EXPECT_EQ(b.ButtonType(), QZXPButton::Windows32bit);  // whereas a new control is Windows XP
    EXPECT_EQ(b.MaskColor(), 0xC0C0C0u);
    EXPECT_EQ(b.Caption(), QString());
    EXPECT_TRUE(b.Enabled());
    EXPECT_EQ(b.ColorScheme(), QZXPButton::UseWindows);
    EXPECT_TRUE(b.ShowFocusRect());
    EXPECT_EQ(b.BackOver(), 0x123456u);  // the BackColor just read
    EXPECT_EQ(b.ForeOver(), 0x654321u);
    EXPECT_TRUE(b.UseMaskColor());
    EXPECT_FALSE(b.SoftBevel());
    EXPECT_EQ(b.PicturePosition(), QZXPButton::cbLeft);
    EXPECT_EQ(b.SpecialEffect(), QZXPButton::cbNone);
    EXPECT_FALSE(b.CheckBoxBehaviour());
    EXPECT_EQ(b.MousePointer(), 0);
    EXPECT_EQ(b.ImageIndex(), 0);
    EXPECT_TRUE(b.PictureNormal().isNull());
    EXPECT_TRUE(b.PictureOver().isNull());
    // The size follows the picture. A missing picture must reset it too, or the old 4 x 4 would
    // remain.
    EXPECT_EQ(b.PictureSize(), QSize(0, 0));
    EXPECT_FALSE(b.UseGreyscale());
    EXPECT_FALSE(b.Value());
    EXPECT_EQ(b.Url(), QString());
    // The key is derived from the caption. "&Alt" had set one, and the empty caption has to remove
    // it.
    EXPECT_EQ(b.AccessKeys(), QString());
    EXPECT_TRUE(b.isEnabled());
    // Resetting the stored pointer is not enough. The cursor shown by Qt has to follow it back to
    // the arrow.
    EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor);

    // With no BCOL at all the system face colour is used, which differs from the 0xFFFFFF that
    // InitProperties gives a new button.
    QZXPButton leer;
    leer.ReadProperties(XPPropertyBag());
    EXPECT_EQ(leer.BackColor(), TranslateColor(XPSystemfarbe::Buttonflaeche));
    EXPECT_EQ(leer.ForeColor(), TranslateColor(XPSystemfarbe::Buttontext));
}

TEST(XPGespeichert, EveryPropertySurvivesSavingAsBytes)
{
    // The values are chosen to differ from the defaults of a missing key, so a property lost in
    // saving or loading shows up below.
    QZXPButton b;
    b.setButtonType(QZXPButton::KDE2);
    b.setCaption(QStringLiteral("&Übernehmen"));
    b.setColorScheme(QZXPButton::Custom);
    b.setShowFocusRect(false);
    b.setBackColor(0x102030);
    b.setBackOver(0x203040);
    b.setForeColor(0x304050);
    b.setForeOver(0x405060);
    b.setMaskColor(0xFF00FF);
    b.setMousePointer(11);
    QImage bild(3, 2, QImage::Format_RGB32);
    bild.fill(Qt::red);
    b.setPictureNormal(bild);
    b.setPictureOver(bild.mirrored());
    b.setUseMaskColor(false);
    b.setSoftBevel(true);
    b.setPicturePosition(QZXPButton::cbTop);
    b.setUseGreyscale(true);
    b.setSpecialEffect(QZXPButton::cbEngraved);
    b.setCheckBoxBehaviour(true);
    b.setUrl(QStringLiteral("https://example.org/"));
    b.setImageIndex(7);
    b.setFontItalic(true);
    b.setFontSize(13);
    b.setEnabled(false);
    b.setValue(true);
    XPPropertyBag bag;
    b.WriteProperties(bag);
    // ImageIndex is 7 here and therefore written, as the last key.
    EXPECT_EQ(bag.keys().last(), QStringLiteral("ImageIndex"));

    const auto geladen = XPPropertyBag::fromBytes(bag.toBytes());
    // The optional is dereferenced next, so the test has to stop if the bytes were refused.
    ASSERT_TRUE(geladen.has_value());
    QZXPButton c;
    c.ReadProperties(*geladen);
    EXPECT_EQ(c.ButtonType(), QZXPButton::KDE2);
    EXPECT_EQ(c.Caption(), QStringLiteral("&Übernehmen"));
    // Access key and cursor are not stored themselves. They have to be worked out again from the
    // caption and the pointer number while reading.
    EXPECT_EQ(c.AccessKeys(), QStringLiteral("ü"));
    EXPECT_EQ(c.ColorScheme(), QZXPButton::Custom);
    EXPECT_FALSE(c.ShowFocusRect());
    EXPECT_EQ(c.BackColor(), 0x102030u);
    EXPECT_EQ(c.BackOver(), 0x203040u);
    EXPECT_EQ(c.ForeColor(), 0x304050u);
    EXPECT_EQ(c.ForeOver(), 0x405060u);
    EXPECT_EQ(c.MaskColor(), 0xFF00FFu);
    EXPECT_EQ(c.MousePointer(), 11);
    EXPECT_EQ(c.cursor().shape(), Qt::WaitCursor);
    // The loaded picture may have another pixel format than the one set, so the original is
    // converted before the comparison.
    EXPECT_EQ(c.PictureNormal(), bild.convertToFormat(c.PictureNormal().format()));
    EXPECT_EQ(c.PictureSize(), QSize(3, 2));
    EXPECT_FALSE(c.PictureOver().isNull());
    EXPECT_FALSE(c.UseMaskColor());
    EXPECT_TRUE(c.SoftBevel());
    EXPECT_EQ(c.PicturePosition(), QZXPButton::cbTop);
    EXPECT_TRUE(c.UseGreyscale());
    EXPECT_EQ(c.SpecialEffect(), QZXPButton::cbEngraved);
    EXPECT_TRUE(c.CheckBoxBehaviour());
    EXPECT_TRUE(c.Value());
    EXPECT_EQ(c.Url(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(c.ImageIndex(), 7);
    EXPECT_TRUE(c.FontItalic());
    EXPECT_EQ(c.FontSize(), 13);
    EXPECT_FALSE(c.Enabled());
    // Enabled() is the stored property and isEnabled() the state of the Qt widget. Loading must
    // set both.
    EXPECT_FALSE(c.isEnabled());
}

TEST(XPGespeichert, ReadingReportsNoChangeAndAppliesPointerAndFont)
{
    QZXPButton b;
    QStringList namen;
    QObject::connect(&b, &QZXPButton::PropertyChanged, [&](const QString& n) { namen << n; });
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    // Starting from the button's own font, only the italic flag differs, so FontItalic shows that
    // the stored font was applied.
    QFont schrift = b.font();
    schrift.setItalic(true);
    XPPropertyBag bag;
    bag.WriteProperty(QStringLiteral("TX"), QStringLiteral("&Neu"));
    bag.WriteProperty(QStringLiteral("FONT"), schrift);
    // The number is stored as a short on purpose, so reading has to accept this type as well as
    // the plain int used elsewhere.
    bag.WriteProperty(QStringLiteral("MPTR"), QVariant::fromValue<short>(99));
    bag.WriteProperty(QStringLiteral("MICON"), icon);
    bag.WriteProperty(QStringLiteral("VALUE"), true);
    bag.WriteProperty(QStringLiteral("ENAB"), false);
    b.ReadProperties(bag);
    // The setters report their changes, but reading must stay silent, or loading a button would
    // look like an edit.
    EXPECT_TRUE(namen.isEmpty()) << namen.join(',').toStdString();
    EXPECT_EQ(b.MousePointer(), 99);
    // Pointer 99 needs the icon from MICON, and the cursor must be right once both keys have been
    // read.
    EXPECT_EQ(b.cursor().shape(), Qt::BitmapCursor);
    EXPECT_TRUE(b.FontItalic());
    EXPECT_EQ(b.AccessKeys(), QStringLiteral("n"));
    EXPECT_FALSE(b.isEnabled());
}

TEST(XPGespeichert, FontSizeIsRoundedHalvesToEven)
{
    QZXPButton b;
    // Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. Ordinary rounding up
    // would turn 12.5 into 13.
    const QList<QPair<double, int>> faelle{{12.5, 12}, {13.5, 14}, {10.4, 10}, {10.6, 11}, {8.0, 8}};
    for (const auto& [groesse, erwartet] : faelle) {
        QFont f = b.font();
        f.setPointSizeF(groesse);
        b.setFont(f);
        EXPECT_EQ(b.FontSize(), erwartet) << groesse;
    }
}

TEST(XPGespeichert, ImageIndexZeroIsLeftOut)
{
    QZXPButton b;
    XPPropertyBag bag;
    // An old entry is put in first. Skipping the write would leave this 5 behind, so
    // WriteProperties has to remove the key when the index is 0.
    bag.WriteProperty(QStringLiteral("ImageIndex"), 5);
    b.WriteProperties(bag);
    EXPECT_FALSE(bag.contains(QStringLiteral("ImageIndex")));
}

TEST(XPGespeichert, ValueOfTheWrongKindLeavesTheFieldAlone)
{
    QZXPButton b;
    // The look is set away from its default, so a kept Mac can be told from a reset to
    // Windows32bit.
    b.setButtonType(QZXPButton::Mac);
    b.setCaption(QStringLiteral("Alt"));
    XPPropertyBag bag;
    bag.WriteProperty(QStringLiteral("BTYPE"), QStringLiteral("kein Typ"));
    bag.WriteProperty(QStringLiteral("ENAB"), QStringLiteral("vielleicht"));
    bag.WriteProperty(QStringLiteral("PICN"), QStringLiteral("/etc/passwd"));
    bag.WriteProperty(QStringLiteral("FONT"), 12);
    // 100000 does not fit into a short, whose largest value is 32767. It must be refused and not
    // cut down to some other pointer number.
    bag.WriteProperty(QStringLiteral("MPTR"), 100000);
    b.ReadProperties(bag);
    EXPECT_EQ(b.ButtonType(), QZXPButton::Mac);
    EXPECT_TRUE(b.Enabled());
    EXPECT_TRUE(b.PictureNormal().isNull());
    EXPECT_EQ(b.MousePointer(), 0);
    // The two cases differ: a key with a value of the wrong kind keeps the field, as with the Mac
    // look, while a missing key resets it.
    EXPECT_EQ(b.Caption(), QString());  // missing: the default
}

TEST(XPGespeichert, BytesThatAreNoBagAreRefused)
{
    XPPropertyBag bag;
    bag.WriteProperty(QStringLiteral("TX"), QStringLiteral("x"));
    QByteArray bytes = bag.toBytes();
    // The untouched bytes must load, otherwise the refusals below would prove nothing.
    EXPECT_TRUE(XPPropertyBag::fromBytes(bytes).has_value());
    EXPECT_FALSE(XPPropertyBag::fromBytes(QByteArray()).has_value());
    EXPECT_FALSE(XPPropertyBag::fromBytes(QByteArray("QZXB garbage")).has_value());
    // Both directions of a wrong length are refused: three bytes missing at the end, and one byte
    // too many in the next check.
    EXPECT_FALSE(XPPropertyBag::fromBytes(bytes.left(bytes.size() - 3)).has_value());
    EXPECT_FALSE(XPPropertyBag::fromBytes(bytes + "x").has_value());
    QByteArray falsch = bytes;
    // The XOR is certain to change the first byte whatever it holds. The rest of the bytes stay
    // valid.
    falsch[0] = char(falsch[0] ^ 0x55);
    EXPECT_FALSE(XPPropertyBag::fromBytes(falsch).has_value());
}

TEST(XPGespeichert, DesignTimeSettersFollowTheirPartner)
{
    QZXPButton b;
    // At design time BackOver and ForeOver follow their partners, and choosing Java Metal turns
    // the font bold. The mode has to be set before the setters run.
    b.setUserMode(false);
    b.setBackColor(0x111111);
    b.setForeColor(0x222222);
    EXPECT_EQ(b.BackOver(), 0x111111u);
    EXPECT_EQ(b.ForeOver(), 0x222222u);
    b.setButtonType(QZXPButton::JavaMetal);
    EXPECT_TRUE(b.FontBold());

    // A second button left at run time shows the contrast: the same setters change only their own
    // property, so BackOver stays white and the font stays normal.
    QZXPButton lauf;
    lauf.setBackColor(0x111111);
    EXPECT_EQ(lauf.BackOver(), 0xFFFFFFu);
    lauf.setButtonType(QZXPButton::JavaMetal);
    EXPECT_FALSE(lauf.FontBold());
    EXPECT_EQ(QZXPButton::Version(), QStringLiteral("2.0.6"));
}

} // namespace
