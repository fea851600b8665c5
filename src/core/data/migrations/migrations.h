/*
 * Declares one factory per schema step; each is defined in its own file and returns a Migration
 * holding its version number, a name and the statements to run. The declarations follow the
 * version numbers of the defined steps, from 2 for the startup repair indexes to 26 for the
 * scholarship decisions.
 */
#pragma once

#include "core/data/schema.h"

// Each step of the schema in its own file, named after what it adds.
Migration migrationBaseSchema();
Migration migrationStartupRepairIndexes();
Migration migrationStudentGroupsAndPayerLinks();
Migration migrationUsersAndRights();
Migration migrationLedgerCoveringIndexes();
Migration migrationStudentApplications();
Migration migrationChargeTemplates();
// Like migrationStudentRowFreeSpace, this step leaves its third list empty and puts its PostgreSQL
// statements in a fourth.
Migration migrationServerFunctions();
Migration migrationDocumentNumberingIndexes();
Migration migrationIncidentalSchemes();
Migration migrationPromotionCodes();
Migration migrationInvoiceTitles();
Migration migrationStatementRegisters();
Migration migrationOtherTransactions();
Migration migrationPostedStatementLines();
Migration migrationPremiumDiscounts();
Migration migrationPendingInvoicesIndex();
Migration migrationReadPathIndexes();
Migration migrationSenderAccounts();
Migration migrationStudentRowFreeSpace();
Migration migrationAccountingArticles();
Migration migrationDemandLettersLog();
Migration migrationReportSources();
Migration migrationScholarshipTranches();
Migration migrationScholarshipPayouts();
Migration migrationScholarshipDecisions();
Migration migrationApplicationsAndGrades();
