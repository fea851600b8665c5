#pragma once

#include <QDate>
#include <QString>

// Why a period typed by the user cannot be used (a date missing, or the
// start after the end), in Polish; empty when it can.
QString periodProblem(const QDate& from, const QDate& to);
