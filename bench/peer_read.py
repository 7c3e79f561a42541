#!/usr/bin/env python3
"""The naive peer of `cat44 read`, for bench/million.sh: a stock file into the declaration JSON,
the numbers in their display form, built whole in memory and printed by the json module.

    bench/peer_read.py ARQUIVO > DECL.json
"""
import json
import sys

ITEM_COLUMNS = ["Codigo", "Quantidade", "Unitario", "Total", "PerICMS", "PerIVA",
                "PrecoFinal", "Imposto", "Tipo", "Descricao", "Unidade"]
DECIMALS = {"Quantidade": 3, "Unitario": 2, "Total": 2, "PerICMS": 2, "PerIVA": 2,
            "PrecoFinal": 2, "Imposto": 2}


def shown(text, decimals):
    """ "1234,5" as the grid shows it: "1.234,50"."""
    if not text:
        return text
    negative = text.startswith("-")
    whole, _, fraction = text.lstrip("-").partition(",")
    whole = f"{int(whole or '0'):,}".replace(",", ".")
    fraction = (fraction + "0" * decimals)[:decimals]
    return ("-" if negative else "") + whole + "," + fraction


def main():
    with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
        lines = f.read().splitlines()
    header = (lines[0].split("|") + [""] * 7)[:7]
    decl = {"CNPJ": header[1], "Inscricao": header[2], "Nome": header[3],
            "Finalidade": header[4], "Data": header[6]}
    items = []
    for line in lines[1:]:
        fields = line.split("|")
        if fields[0] == "2":
            fields = (fields[1:] + [""] * 11)[:11]
            item = {}
            for column, value in zip(ITEM_COLUMNS, fields):
                item[column] = shown(value, DECIMALS[column]) if column in DECIMALS else value
            items.append(item)
        elif fields[0] == "3":
            fields = (fields[1:] + [""] * 4)[:4]
            for key, value in zip(("SaldoCredor", "ICMSDevido", "ICMSRecolher"), fields):
                decl[key] = shown(value, 2)
            decl["QtdParcelas"] = fields[3]
    decl["Itens"] = items
    sys.stdout.write(json.dumps(decl, ensure_ascii=False, indent=4, sort_keys=True) + "\n")


if __name__ == "__main__":
    main()
