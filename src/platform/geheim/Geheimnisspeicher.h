#pragma once
// Secrets (PINs, passwords) live in the system's keyring, never in a settings file, the client
// database or a log. Values are kept exactly as given: a secret is never trimmed. Tests install a
// store in memory.
#include <map>
#include <memory>
#include <optional>

#include <QString>

class Geheimnisspeicher {
public:
    virtual ~Geheimnisspeicher() = default;
    // Whether secrets can be kept beyond this run.
    virtual bool Verfuegbar() = 0;
    // The stored value, nullopt when there is none (or no keyring).
    virtual std::optional<QString> Lesen(const QString& schlüssel) = 0;
    // False when it could not be stored.
    virtual bool Schreiben(const QString& schlüssel, const QString& wert) = 0;
    virtual bool Loeschen(const QString& schlüssel) = 0;
};

// A store in memory: for the tests, and as the stand-in of a run without a keyring (its values
// go with the run).
class SpeicherGeheimnisse : public Geheimnisspeicher {
public:
    explicit SpeicherGeheimnisse(bool dauerhaft = true) : dauerhaft_(dauerhaft) {}
    bool Verfuegbar() override { return dauerhaft_; }
    std::optional<QString> Lesen(const QString& s) override;
    bool Schreiben(const QString& s, const QString& w) override;
    bool Loeschen(const QString& s) override;
    // Overwrites every value before it is dropped.
    void Leeren();
    ~SpeicherGeheimnisse() override { Leeren(); }

private:
    bool dauerhaft_;
    std::map<QString, QString> werte_;
};

// The installed store; by default the system keyring (service "QZ-Buch").
Geheimnisspeicher& Geheimnisse();
// Installs a store (null: the keyring again); returns the one before.
std::unique_ptr<Geheimnisspeicher> GeheimnisspeicherSetzen(std::unique_ptr<Geheimnisspeicher> speicher);
