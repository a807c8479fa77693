[Common]
Name=Folded singlet
MonochromeSystem=1
LambdaW=0.5875618
Lambda=0.5875618
Weight=1
Temperature=20; Pressure=760
EnablePipe=0
N1=1
Coord=1
Difrac=1
Discrete=0.00297210281109379
ShowRecommendation=1
Nd=64
Unit=0
AlfaM=0,5,10;
Nray=21; DrawAllRays=0
Nsurf=5
TurnSystem=0

ObjectFinite=0
ImageFinite=1

AutoSetPupilParameters=1
Naper=2; Dentr=20

[Surfaces]
{ R=0; Glass="1.000000 "; Dx=-20; DextY=60; }
{ R=100; Glass="1.500000 "; DextY=20; }
{ R=-100; Glass="1.000000 "; Dx=5; DextY=20; }
{ R=0; Glass="refl"; Dx=45; AlfaZ=45; DextY=30; }
{ R=0; Glass="-1.000000"; Dx=45; Dy=-59.1597; AlfaZ=90; DextY=40; }

[Remark]
