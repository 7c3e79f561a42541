#!/usr/bin/env bash
# Prints a declaration JSON of N items (default 1 000 000) for the whole-process timings:
# accents, group points and decimals, as the window shows them.
#
#   bench/declaration.sh [ITEMS] > decl.json
set -euo pipefail
awk -v n="${1:-1000000}" 'BEGIN {
  printf "{\"CNPJ\": \"12.345.678/0001-95\", \"Inscricao\": \"110.042.490.114\",\n"
  printf " \"Nome\": \"Mercearia São João Ltda.\", \"Finalidade\": \"1\", \"Data\": \"31/12/2025\",\n"
  printf " \"Itens\": [\n"
  for (i = 0; i < n; i++) {
    printf "  {\"Codigo\": \"P%07d\", \"Descricao\": \"Açúcar refinado pacote nº %d\", \"Unidade\": \"PCT\", ", i, i % 97
    printf "\"Tipo\": \"%d\", \"Quantidade\": \"1.%03d,125\", \"Unitario\": \"12,50\", ", i % 3, i % 1000
    printf "\"Total\": \"12.501,56\", \"PerICMS\": \"18,00\", \"PerIVA\": \"0,00\", \"PrecoFinal\": \"0,00\", "
    printf "\"Imposto\": \"2.250,28\"}%s\n", (i + 1 < n ? "," : "")
  }
  printf " ],\n \"SaldoCredor\": \"0,00\", \"ICMSDevido\": \"1.234.567,89\", \"ICMSRecolher\": \"1.234.567,89\",\n"
  printf " \"QtdParcelas\": \"0\"}\n"
}'
