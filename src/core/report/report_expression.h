#pragma once

#include <QString>
#include <QVariant>
#include <functional>

// A data-only expression of a template: fields and element values by name, numbers, texts in quotes,
// + - * / and parentheses, and the functions Trim, Upper, Lower. "+" adds numbers and joins texts.
// Nothing in it can run code. Errors throw EReportFehler.
//
// Limits, as a template comes from anywhere: an expression holds at most kReportMaxAusdruck characters,
// nests parentheses, functions and signs at most kReportMaxAusdruckTiefe levels deep (the evaluation
// recurses), and a text it makes holds at most kReportMaxAusdruckText characters. So one evaluation's time and
// memory stay bounded, whatever the template or the rows hold; beyond a limit it throws with a German message.
constexpr int kReportMaxAusdruck = 4096;
constexpr int kReportMaxAusdruckTiefe = 64;
constexpr qsizetype kReportMaxAusdruckText = 1024 * 1024;

QVariant EvaluateReportExpression(const QString& expression,
                                  const std::function<QVariant(const QString& name, bool& found)>& lookup);
