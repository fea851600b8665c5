/*
 * Seeds the register through db(), then starts the data module on a separate connection from
 * openAnother. The module is kept in data, and the CurrentStudent it exposes is kept in current.
 * Students carry fixed IDs 1 to 9 so that tests can address them directly, and TearDown frees the
 * module before the base class tears the database down.
 */
#pragma once

#include "core/data/data_module.h"
#include "core/register/current_student.h"
#include "core/register/register_subsystem.h"
#include "support/test_database.h"

// A small register: students of several statuses, Polish surnames, numbers
// that share prefixes, and the data module started over it.
class RegisterTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        db().exec(QStringLiteral("insert into statusy (idstatusu, opis) values (0, 'student'), (3, 'rezygnacja'), (999, 'usunięty')"));
        addStudent(1, QStringLiteral("Żak"), QStringLiteral("Jan"), QStringLiteral("12345"));
        // Same surname as student 1 apart from letter case.
        addStudent(2, QStringLiteral("żak"), QStringLiteral("Ewa"), QStringLiteral("00123"));
        addStudent(3, QStringLiteral("Zając"), QStringLiteral("Piotr"), QStringLiteral("001234"));
        addStudent(4, QStringLiteral("Źdźbło"), QStringLiteral("Ola"), QStringLiteral("0012"));
        addStudent(5, QStringLiteral("Dell'Orto"), QStringLiteral("Luca"), QStringLiteral("123"));
        addStudent(6, QStringLiteral("Kowalska"), QStringLiteral("Anna"), QStringLiteral("55501"), 3);
        addStudent(7, QStringLiteral("Kowalski"), QStringLiteral("Adam"), QStringLiteral("55502"), 999);
        // LIKE wildcard characters in a surname.
        addStudent(8, QStringLiteral("Pro_cent%"), QStringLiteral("Lit"), QStringLiteral("777"));
        addStudent(9, QStringLiteral("Prosty"), QStringLiteral("Bez"), QStringLiteral("778"));
        // The subsystem is registered before the module is built; current is looked up from that
        // module and must exist.
        registerRegister();
        data = std::make_unique<TdaneDB>(openAnother());
        current = CurrentStudent::of(*data);
        ASSERT_NE(current, nullptr);
    }
    void TearDown() override
    {
        data.reset();
        DatabaseTest::TearDown();
    }
    void addStudent(qint64 id, const QString& nazwisko, const QString& imie, const QString& album, int status = 0)
    {
        // Every student shares this address, postcode, town, Saldo and lcid; only the bound values
        // differ.
        db().exec(QStringLiteral("insert into studenci (ID, Nazwisko, Imie, NumerAlbumu, status, AdresZameldowania, KodZameldowania, "
                                 "MiastoZameldowania, Saldo, lcid) values (:id, :n, :i, :a, :s, 'ul. Długa 1', '00-950', 'Łódź', -1250000, 1045)"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("n"), nazwisko}, {QStringLiteral("i"), imie},
                   {QStringLiteral("a"), album}, {QStringLiteral("s"), status}});
    }
    int studentCount() { return db().scalar(QStringLiteral("select count(*) from studenci")).toInt(); }

    std::unique_ptr<TdaneDB> data;
    CurrentStudent* current = nullptr;
};
