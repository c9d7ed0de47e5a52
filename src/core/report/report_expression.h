#pragma once

#include <QString>
#include <QVariant>
#include <functional>

// A data-only expression of a template: fields and element values by name, numbers, texts in quotes,
// + - * / and parentheses, and the functions Trim, Upper, Lower. "+" adds numbers and joins texts.
// Nothing in it can run code. Errors throw EReportFehler.
QVariant EvaluateReportExpression(const QString& expression,
                                  const std::function<QVariant(const QString& name, bool& found)>& lookup);
